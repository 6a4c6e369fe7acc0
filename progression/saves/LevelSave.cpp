/*
 * Binds the five progress values of one level to store keys built from a shared prefix, and
 * removes those keys together.
 */
#include "progression/saves/LevelSave.h"

#include "foundation/stagecore/persistence/Persistence.h"

namespace Zephon::Logic::SaveSystem {

using Thornquill::StageCore::SaveSystem::Persistence;

// The suffixes are part of the stored format, so a renamed one no longer finds existing progress.
// The default -1 keeps a missing value apart from a stored 0.
LevelSave::LevelSave(const std::string& keyPrefix)
    : _isUnlocked(Persistence::Load<bool>(keyPrefix + "_Unlocked", false)),
      _shardsCollected(Persistence::Load<int>(keyPrefix + "_Shards", -1)),
      _completionPercentage(Persistence::Load<int>(keyPrefix + "_Completion", -1)),
      _novasCollected(Persistence::Load<int>(keyPrefix + "_Novas", -1)),
      _completionPercentageUltraHard(Persistence::Load<int>(keyPrefix + "_CompletionUltraHard", -1)) {}

void LevelSave::Delete() {
    _isUnlocked->Delete();
    _shardsCollected->Delete();
    _completionPercentage->Delete();
    _novasCollected->Delete();
    _completionPercentageUltraHard->Delete();
}

}  // namespace Zephon::Logic::SaveSystem
