#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Thornquill::StageCore::Timers {

// Hidden host for routines of code that has no component of its own. It lives across scene
// loads on the object with persistent id 51.
class StaticRoutine : public Platform::Behaviour {
public:
    static constexpr int PersistentID = 51;

    // Never empty: a destroyed host is replaced by a new one.
    static StaticRoutine* Instance();

    void Awake() override;

private:
    static Platform::Ref<StaticRoutine> _staticInstance;
};

}  // namespace Thornquill::StageCore::Timers
