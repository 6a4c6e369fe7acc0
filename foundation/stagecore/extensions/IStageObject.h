#pragma once
#include "platform/core/Component.h"

namespace Thornquill::StageCore {

// Lets code that holds one of the game's interfaces reach the implementer's components. Every
// implementer is a component; since Component has a GetComponent of its own, an implementer
// resolves the name with `using Platform::Component::GetComponent;` (both find the same thing).
class IStageObject {
public:
    virtual ~IStageObject() = default;

    template <class T> T* GetComponent() const {
        auto* self = dynamic_cast<const Platform::Component*>(this);
        return self ? self->GetComponent<T>() : nullptr;
    }
};

}  // namespace Thornquill::StageCore
