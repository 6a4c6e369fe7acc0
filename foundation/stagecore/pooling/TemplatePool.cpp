/*
 * Keeps a stack of parked instances and lends them out through handles. LoadInstances fills the
 * stack and must run before Get can succeed; Get moves a record from the stack into a handle and
 * the reserved list, and Release takes the same path back after resetting the instance. A released
 * handle goes to the spare list, where NewHandle finds it for a later Get.
 */
#include "foundation/stagecore/pooling/TemplatePool.h"

#include <utility>

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/templates/InstanceLoader.h"
#include "platform/core/Debug.h"

namespace Thornquill::StageCore::ObjectPooling {

SpecificPool::SpecificPool(std::string templateName, Platform::Transform* parent)
    : _templateName(std::move(templateName)),
      _poolContainer(Platform::SceneObject::Create("Pool_" + _templateName, parent)) {}

int SpecificPool::LoadInstances(int count, std::string_view poolUserName) {
    Platform::SceneObject* container = _poolContainer.Get();
    int created = 0;
    for (int i = 0; i < count; ++i) {
        Platform::SceneObject* instance = InstanceLoading::InstanceLoader::GetInstance(_templateName, poolUserName);
        // A template that cannot be supplied now will not be supplied on the next try either;
        // its error is logged once and the pool counts only what exists.
        if (!instance) break;
        instance->SetName(_templateName + std::to_string(i));
        if (container) instance->GetTransform()->SetParent(container->GetTransform(), false);
        auto record = std::make_shared<PooledObject>();
        record->ID = instance->Name();
        record->Instance = Platform::Ref<Platform::SceneObject>(instance);
        // Taken now because Release reports it once the instance is destroyed and can no longer be
        // asked.
        record->FullName = ComponentExtensions::GetFullName(instance->GetTransform());
        instance->SetActive(false);
        _freeObjects.push_back(std::move(record));
        ++created;
    }
    // Adds slots only for instances that exist: if 5 were asked for and the third failed, created
    // is 2 and so are the new slots.
    _reservedObjectsSparse.AddEmpty(created);
    _poolSize += created;
    _spareHandles.reserve(static_cast<size_t>(_poolSize));
    return created;
}

ReservedObjectPtr SpecificPool::NewHandle(std::shared_ptr<PooledObject> record) {
    for (size_t i = _spareHandles.size(); i-- > 0;) {
        // A count of 1 means only the spare list still holds the handle. Reusing one that a caller
        // kept would bring that caller's released handle back to life for another object.
        if (_spareHandles[i].use_count() != 1) continue;
        ReservedObjectPtr handle = std::move(_spareHandles[i]);
        _spareHandles[i] = std::move(_spareHandles.back());
        _spareHandles.pop_back();
        handle->Reuse(std::move(record));
        return handle;
    }
    return std::make_shared<ReservedObject>(_templateName, std::move(record));
}

ReservedObjectPtr SpecificPool::Get() {
    // Failed requests count too: when both instances of a pool of 2 are out, the next Get reports
    // 3 requested but only 2 created.
    ++_requestedCount;
    if (_freeObjects.empty()) {
        Platform::Debug::LogError("There were " + std::to_string(_requestedCount) + " objects requested but only " +
                                  std::to_string(_poolSize) + " created");
        return nullptr;
    }
    std::shared_ptr<PooledObject> record = std::move(_freeObjects.back());
    _freeObjects.pop_back();
    if (Platform::SceneObject* instance = record->Instance.Get()) instance->SetActive(true);
    ReservedObjectPtr handle = NewHandle(std::move(record));
    _reservedObjectsSparse.Add(handle);
    return handle;
}

bool SpecificPool::Holds(const ReservedObjectPtr& reservedObject) const {
    int slot = reservedObject->Index();
    if (slot < 0 || slot >= _poolSize) return false;
    return _reservedObjectsSparse.Contains(reservedObject);
}

void SpecificPool::Release(const ReservedObjectPtr& reservedObject) {
    --_requestedCount;
    const PooledObject& record = reservedObject->PooledObject();
    auto reportDestroyed = [&] {
        Platform::Debug::LogError("Could not release reserved object: " + reservedObject->Key() + " (Released: " +
                                  (reservedObject->IsReleased() ? "True" : "False") +
                                  ") as it was destroyed (FullName: " + record.FullName + ")");
    };
    if (!record.Instance) {
        reportDestroyed();
        return;
    }
    _resetController.Reset(record.Instance);
    // A reset may have released this very handle already.
    if (reservedObject->IsReleased()) return;
    // Or destroyed the instance: parking it would hand a dead instance to the next Get.
    Platform::SceneObject* instance = record.Instance.Get();
    if (!instance) {
        reportDestroyed();
        return;
    }
    instance->SetActive(false);
    if (Platform::SceneObject* container = _poolContainer.Get())
        instance->GetTransform()->SetParent(container->GetTransform(), false);
    _freeObjects.push_back(reservedObject->_pooledObject);
    _reservedObjectsSparse.Remove(reservedObject);
    reservedObject->Release();
    // LoadInstances reserved a place per instance, so this push does not allocate; with the list
    // full the handle is simply not kept.
    if (_spareHandles.size() < _spareHandles.capacity()) _spareHandles.push_back(reservedObject);
}

void SpecificPool::ReleaseAll() {
    // Release takes handles out of the reserved list, so the loop runs over a copy. A reset may
    // release other handles of the copy, hence the test; those whose instance was destroyed stay
    // reserved afterwards.
    std::vector<ReservedObjectPtr> snapshot(static_cast<size_t>(_reservedObjectsSparse.Count()));
    _reservedObjectsSparse.CopyTo(snapshot, 0);
    for (const ReservedObjectPtr& handle : snapshot)
        if (!handle->IsReleased()) Release(handle);
}

}  // namespace Thornquill::StageCore::ObjectPooling
