#pragma once
#include <memory>
#include <string>

#include "foundation/core/SparseList.h"
#include "foundation/stagecore/pooling/PooledObject.h"

namespace Thornquill::StageCore::ObjectPooling {

// The handle of one reserved instance, held by the caller until it is released (by the caller
// or by ReleaseAll). Releasing is final; the next Get hands out a new handle.
class ReservedObject final : public Core::ISparseItem {
public:
    ReservedObject(std::string key, std::shared_ptr<ObjectPooling::PooledObject> pooledObject);

    // Both raise once the handle is released. The instance is nullptr when it was destroyed.
    Platform::SceneObject* Instance() const;
    const ObjectPooling::PooledObject& PooledObject() const;

    const std::string& Key() const { return _key; }
    bool IsReleased() const { return _isReleased; }
    int Index() const override { return _index; }
    void SetIndex(int index) override { _index = index; }

    // Marks the handle released without touching any pool.
    void Release();

private:
    friend class SpecificPool;
    // A released handle nobody holds any more serves the next Get.
    void Reuse(std::shared_ptr<ObjectPooling::PooledObject> pooledObject);
    void ThrowIfReleased() const;

    std::shared_ptr<ObjectPooling::PooledObject> _pooledObject;
    std::string _key;
    bool _isReleased = false;
    int _index = -1;
};

using ReservedObjectPtr = std::shared_ptr<ReservedObject>;

}  // namespace Thornquill::StageCore::ObjectPooling
