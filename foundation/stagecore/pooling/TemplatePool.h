#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/core/SparseList.h"
#include "foundation/stagecore/pooling/PooledObject.h"
#include "foundation/stagecore/pooling/ReservedObject.h"
#include "foundation/stagecore/pooling/ResetController.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace Thornquill::StageCore::ObjectPooling {

// The pool of one template, owned by the ObjectPool. Free instances and reserved handles
// together always number the pool size, and the reserved list has one slot per instance.
class SpecificPool {
public:
    // The container "Pool_" + template name is made under parent.
    SpecificPool(std::string templateName, Platform::Transform* parent);
    SpecificPool(const SpecificPool&) = delete;
    SpecificPool& operator=(const SpecificPool&) = delete;

    // Creates up to count instances through the template loader, named template name + i from
    // 0; stops at the first the loader cannot supply (it has logged why). Returns how many
    // were created.
    int LoadInstances(int count, std::string_view poolUserName);

    // The instance parked last, activated; nothing (with an error logged) when none is free.
    ReservedObjectPtr Get();
    bool HasFree() const { return !_freeObjects.empty(); }
    bool IsEmpty() const { return _reservedObjectsSparse.Count() == 0; }
    int PoolSize() const { return _poolSize; }
    const std::string& TemplateName() const { return _templateName; }
    // Whether the handle occupies a slot of this pool.
    bool Holds(const ReservedObjectPtr& reservedObject) const;

    // Resets, parks and frees an unreleased handle of this pool. A handle whose instance was
    // destroyed is reported and stays reserved.
    void Release(const ReservedObjectPtr& reservedObject);
    void ReleaseAll();

private:
    ReservedObjectPtr NewHandle(std::shared_ptr<PooledObject> record);

    std::vector<std::shared_ptr<PooledObject>> _freeObjects;  // a stack: last parked, first taken
    Core::SparseList<ReservedObjectPtr> _reservedObjectsSparse;
    int _requestedCount = 0;
    int _poolSize = 0;
    std::string _templateName;
    Platform::Ref<Platform::SceneObject> _poolContainer;
    ResetSystem::ResetController _resetController;
    // Released handles, reused once their holders let go of them, so that Get does not allocate.
    std::vector<ReservedObjectPtr> _spareHandles;
};

}  // namespace Thornquill::StageCore::ObjectPooling
