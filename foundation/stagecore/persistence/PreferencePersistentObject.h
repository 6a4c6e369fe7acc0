/*
 * Supplies the storage half of a persistent value: each primitive forwards to the preferences
 * store with the key held by the base, and the base decides which primitives a value type uses.
 */
#pragma once
#include <string>

#include "foundation/stagecore/persistence/PersistentObjectBase.h"
#include "platform/prefs/Preferences.h"

namespace Thornquill::StageCore::SaveSystem {

// A persistent value kept in the platform's preferences store under its key.
template <class TValue> class PreferencePersistentObject : public PersistentObjectBase<TValue> {
public:
    PreferencePersistentObject(std::string key, TValue defaultValue)
        : PersistentObjectBase<TValue>(std::move(key), std::move(defaultValue)) {}

    // The this-> is needed because Key() belongs to a base that depends on TValue, which plain
    // name lookup does not search.
    void Delete() override { Platform::Preferences::DeleteKey(this->Key()); }

    // The default is handed along with each read; nothing is written to the store by this class on
    // reading.
    int GetInt(int defaultValue) override { return Platform::Preferences::GetInt(this->Key(), defaultValue); }
    float GetFloat(float defaultValue) override { return Platform::Preferences::GetFloat(this->Key(), defaultValue); }
    std::string GetString(const std::string& defaultValue) override {
        return Platform::Preferences::GetString(this->Key(), defaultValue);
    }
    void SetInt(int value) override { Platform::Preferences::SetInt(this->Key(), value); }
    void SetFloat(float value) override { Platform::Preferences::SetFloat(this->Key(), value); }
    void SetString(const std::string& value) override { Platform::Preferences::SetString(this->Key(), value); }
};

}  // namespace Thornquill::StageCore::SaveSystem
