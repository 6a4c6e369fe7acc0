#pragma once
#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "foundation/stagecore/timers/SchedulerInstance.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Thornquill::StageCore::Timers {

// Drives the one task list from its frame tick. It lives on the main camera's scene object and
// is added there on demand; only that remembered component ticks, so a second one would not
// run the clocks twice.
class Scheduler : public Platform::Behaviour, public IResetableBehaviour {
public:
    // The one task list. Also makes sure a ticking component exists when there is a main
    // camera, and clears the list when the play state changed since the last access.
    static SchedulerInstance& Instance();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnReset() override;
    void CheckEditor() {}
    // A fresh run of the game: no task and no pause of the last run survives.
    static void ResetProcessState();

private:
    static void CheckComponent();

    static SchedulerInstance* _schedulerInstance;
    static Platform::Ref<Scheduler> _behaviourInstance;
    static bool _lastCheckWasInPlayMode;
};

}  // namespace Thornquill::StageCore::Timers
