#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "foundation/stagecore/pooling/ReservedObject.h"
#include "foundation/stagecore/pooling/TemplatePool.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace Thornquill::StageCore::ObjectPooling {

// The level's pools, keyed by template name. Every instance is created at level load; during
// play instances are only reserved and given back.
class ObjectPool : public Platform::Behaviour, public IResetableBehaviour {
public:
    // Sizes the pools for every pool user on and below the roots, inactive ones included.
    void RequireAllPoolUsers(const std::vector<Platform::Transform*>& rootTransforms);
    // The template's pool holds at least count instances afterwards: a template declared by
    // several users ends with the largest declaration, not their sum.
    void Require(std::string_view templateName, int count, std::string_view poolUserName);

    // Raises for a name no pool holds; nothing (with an error logged) when the pool is exhausted.
    ReservedObjectPtr Get(std::string_view templateName);
    bool HasFree(std::string_view templateName) const;
    bool Has(std::string_view templateName) const;
    // No instance of the template is reserved.
    bool IsEmpty(std::string_view templateName) const;
    // Raises for a handle released before.
    void Release(const ReservedObjectPtr& reservedObject);
    void ReleaseAll();
    void OnReset() override;

private:
    SpecificPool* Find(std::string_view templateName) const;
    SpecificPool& FindOrThrow(std::string_view templateName) const;

    std::map<std::string, std::unique_ptr<SpecificPool>, std::less<>> _specificPools;
};

}  // namespace Thornquill::StageCore::ObjectPooling
