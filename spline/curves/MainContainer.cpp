/*
 * Keeps a compiled flag that raises an event when set to true, and exposes the flag and a
 * container reference as fields.
 */
#include "spline/curves/MainContainer.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

VELKORIA_COMPONENT(Thornquill::CurveRuntime::MainContainer);

namespace Thornquill::CurveRuntime {

void MainContainer::SetIsCompiled(bool value) {
    _isCompiled = value;
    // The old value is not compared, so setting true twice raises the event twice.
    if (value) OnCompiled();
}

void MainContainer::OnCompiled() {
    if (Compiled) Compiled.Invoke();
}

void MainContainer::Fields(Platform::FieldVisitor& v) {
    v("_isCompiled", _isCompiled);
    v("_decompiledContainer", _decompiledContainer);
}

}  // namespace Thornquill::CurveRuntime
