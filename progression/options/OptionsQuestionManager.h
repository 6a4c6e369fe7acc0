#pragma once
#include <memory>

#include "foundation/stagecore/persistence/IPersistentObject.h"
#include "platform/core/Component.h"

namespace Zephon::MenuLogic::Options {

// Asks at start, through the pop-up queue, whether the player has flown such games before,
// until it has been answered once. Yes means not a beginner.
class OptionsQuestionManager : public Platform::Behaviour {
public:
    static constexpr const char* c_hasBeenAskedKey = "OptionsQuestionManager.HasBeenAsked";

    // At most one question per run, answered or not.
    void Awake() override;

    static void Reset() { s_isAlreadyAwake = false; }

private:
    static bool s_isAlreadyAwake;
    std::shared_ptr<Thornquill::StageCore::SaveSystem::IPersistentObject<bool>> _hasBeenAsked;
};

}  // namespace Zephon::MenuLogic::Options
