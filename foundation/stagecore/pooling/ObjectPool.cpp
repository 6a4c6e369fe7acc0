/*
 * Keeps one SpecificPool per template name and routes each request to it by that name.
 * RequireAllPoolUsers collects the declarations of the pool users, and Require creates or enlarges
 * the pools from them. Get then hands out a handle whose key leads Release back to the pool it
 * came from. Apart from Has, asking about or taking from a name without a pool throws, so the
 * requirements must be in place before the first Get.
 */
#include "foundation/stagecore/pooling/ObjectPool.h"

#include <fmt/format.h>

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/pooling/IPoolUser.h"
#include "platform/core/Debug.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"

VELKORIA_COMPONENT(Thornquill::StageCore::ObjectPooling::ObjectPool);

namespace Thornquill::StageCore::ObjectPooling {

void ObjectPool::RequireAllPoolUsers(const std::vector<Platform::Transform*>& rootTransforms) {
    for (Platform::Transform* root : rootTransforms) {
        // Instances created for an earlier root run their Awake, which may have destroyed this
        // one.
        if (!Platform::IsAlive(root)) continue;
        // Creating instances runs their Awake, which may change what lies below the roots.
        std::vector<Platform::Ref<IPoolUser>> users;
        for (IPoolUser* user : root->GetComponentsInChildren<IPoolUser>(true)) users.emplace_back(user);
        for (const Platform::Ref<IPoolUser>& user : users) {
            // The reference is empty if the user was destroyed while instances for an earlier user
            // were created.
            if (!user) continue;
            std::string userName = ComponentExtensions::GetFullName(user->GetComponent<Platform::Transform>());
            for (const SpecificPoolUserInfo& info : user->GetPoolInfos()) {
                if (info.TemplateName().empty())
                    Platform::Debug::LogError("Pool user " + userName + " requested empty template");
                Require(info.TemplateName(), info.Count(), userName);
            }
        }
    }
}

void ObjectPool::Require(std::string_view templateName, int count, std::string_view poolUserName) {
    // No pool is made in this case, so a template declared only with counts of 0 or less makes a
    // later Get throw.
    if (count <= 0) {
        Platform::Debug::LogWarning("Info of " + std::string(templateName) + " with a instance count of 0 will be ignored");
        return;
    }
    SpecificPool* pool = Find(templateName);
    if (!pool) {
        auto created = std::make_unique<SpecificPool>(std::string(templateName), GetTransform());
        pool = created.get();
        // The pool is registered before its instances are created, so code run by their Awake can
        // already find it. The raw pointer stays valid because the map takes over the owner, not
        // the pool itself.
        _specificPools.emplace(std::string(templateName), std::move(created));
        pool->LoadInstances(count, poolUserName);
    } else if (pool->PoolSize() < count) {
        // Only the shortfall is created: with 3 instances present, a declaration of 5 adds 2, and
        // a declaration of 2 adds none.
        pool->LoadInstances(count - pool->PoolSize(), poolUserName);
    }
}

SpecificPool* ObjectPool::Find(std::string_view templateName) const {
    // The map's transparent comparator accepts a string_view, so a lookup builds no temporary
    // string.
    auto it = _specificPools.find(templateName);
    return it == _specificPools.end() ? nullptr : it->second.get();
}

SpecificPool& ObjectPool::FindOrThrow(std::string_view templateName) const {
    SpecificPool* pool = Find(templateName);
    if (!pool) throw Platform::ArgumentException(fmt::format("Object with name: {0} was not found in pool", templateName));
    return *pool;
}

ReservedObjectPtr ObjectPool::Get(std::string_view templateName) { return FindOrThrow(templateName).Get(); }

bool ObjectPool::HasFree(std::string_view templateName) const { return FindOrThrow(templateName).HasFree(); }

bool ObjectPool::Has(std::string_view templateName) const { return Find(templateName) != nullptr; }

bool ObjectPool::IsEmpty(std::string_view templateName) const {
    SpecificPool* pool = Find(templateName);
    if (!pool) throw Platform::ArgumentException("template not in pool");
    return pool->IsEmpty();
}

void ObjectPool::Release(const ReservedObjectPtr& reservedObject) {
    if (!reservedObject) throw Platform::ArgumentNullException("reservedObject");
    // A released handle keeps its key, which the message relies on. All checks finish before the
    // pool is changed, so a rejected handle leaves it as it was.
    if (reservedObject->IsReleased())
        throw Platform::ArgumentException(
            fmt::format("Object with {0} was already released from pool", reservedObject->Key()));
    SpecificPool& pool = FindOrThrow(reservedObject->Key());
    // A handle of another pool of the same name would corrupt both pools.
    if (!pool.Holds(reservedObject))
        throw Platform::ArgumentException(
            fmt::format("Object with name: {0} was not found in pool", reservedObject->Key()));
    pool.Release(reservedObject);
}

void ObjectPool::ReleaseAll() {
    for (auto& [name, pool] : _specificPools) pool->ReleaseAll();
}

// The pools stay in the map, so no new Require calls are needed after a reset.
void ObjectPool::OnReset() { ReleaseAll(); }

}  // namespace Thornquill::StageCore::ObjectPooling
