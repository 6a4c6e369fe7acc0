#pragma once
#include <memory>
#include <string>

#include "foundation/stagecore/persistence/IPersistentObject.h"

namespace Zephon::Logic::SaveSystem {

// The progress of one level in one save slot: five values of the preferences store under
// slot + "_" + world + "_" + level + "_" + value name. Reads come from the store (cached by each
// value), writes go through at once and are flushed by SaveManager::SaveNow. -1 means never
// played or never completed; nothing is clamped.
class LevelSave {
public:
    // keyPrefix: slot + "_" + world + "_" + level.
    explicit LevelSave(const std::string& keyPrefix);

    bool IsUnlocked() { return _isUnlocked->Value(); }
    void SetIsUnlocked(bool value) { _isUnlocked->SetValue(value); }
    int ShardsCollected() { return _shardsCollected->Value(); }
    void SetShardsCollected(int value) { _shardsCollected->SetValue(value); }
    int CompletionPercentage() { return _completionPercentage->Value(); }
    void SetCompletionPercentage(int value) { _completionPercentage->SetValue(value); }
    int NovasCollected() { return _novasCollected->Value(); }
    void SetNovasCollected(int value) { _novasCollected->SetValue(value); }
    int CompletionPercentageUltraHard() { return _completionPercentageUltraHard->Value(); }
    void SetCompletionPercentageUltraHard(int value) { _completionPercentageUltraHard->SetValue(value); }

    // Removes the five keys from the store; values this object has cached stay cached.
    void Delete();

private:
    template <class T>
    using Value = std::shared_ptr<Thornquill::StageCore::SaveSystem::IPersistentObject<T>>;

    Value<bool> _isUnlocked;
    Value<int> _shardsCollected;
    Value<int> _completionPercentage;
    Value<int> _novasCollected;
    Value<int> _completionPercentageUltraHard;
};

}  // namespace Zephon::Logic::SaveSystem
