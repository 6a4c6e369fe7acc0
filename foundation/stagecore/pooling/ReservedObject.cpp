/*
 * Gives access to a pooled instance until Release ends the reservation; Reuse arms the same handle
 * again with an instance for the same key.
 */
#include "foundation/stagecore/pooling/ReservedObject.h"

#include <utility>

#include "platform/core/Exceptions.h"

namespace Thornquill::StageCore::ObjectPooling {

ReservedObject::ReservedObject(std::string key, std::shared_ptr<ObjectPooling::PooledObject> pooledObject)
    : _pooledObject(std::move(pooledObject)), _key(std::move(key)) {}

void ReservedObject::ThrowIfReleased() const {
    if (_isReleased) throw Platform::ArgumentException("Reserved object with name " + _key + " was already released");
}

Platform::SceneObject* ReservedObject::Instance() const {
    ThrowIfReleased();
    return _pooledObject->Instance.Get();
}

const ObjectPooling::PooledObject& ReservedObject::PooledObject() const {
    ThrowIfReleased();
    return *_pooledObject;
}

void ReservedObject::Release() {
    _isReleased = true;
    // The key is kept, since error messages still name it after the release.
    _pooledObject.reset();
    _index = -1;
}

void ReservedObject::Reuse(std::shared_ptr<ObjectPooling::PooledObject> pooledObject) {
    // Requires that nobody else holds the handle: an old holder would see it live again with
    // another instance.
    _pooledObject = std::move(pooledObject);
    _isReleased = false;
    _index = -1;
}

}  // namespace Thornquill::StageCore::ObjectPooling
