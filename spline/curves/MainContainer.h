#pragma once
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace Platform {
class FieldVisitor;
}

namespace Thornquill::CurveRuntime {

using ContainerCompiledEvent = std::function<void()>;

// Marks the root scene object of a level's content.
class MainContainer : public Platform::Behaviour {
public:
    bool IsCompiled() const { return _isCompiled; }
    // Raises Compiled when the flag becomes true.
    void SetIsCompiled(bool value);
    void OnCompiled();
    MainContainer* DecompiledContainer() const { return _decompiledContainer.Get(); }
    void SetDecompiledContainer(MainContainer* value) { _decompiledContainer = value; }

    void Fields(Platform::FieldVisitor& v) override;

    Platform::Event<> Compiled;

private:
    bool _isCompiled = false;
    Platform::Ref<MainContainer> _decompiledContainer;
};

}  // namespace Thornquill::CurveRuntime
