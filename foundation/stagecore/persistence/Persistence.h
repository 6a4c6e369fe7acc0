#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "foundation/stagecore/persistence/EnumText.h"
#include "foundation/stagecore/persistence/PreferencePersistentObject.h"

namespace Thornquill::StageCore::SaveSystem {

class Persistence {
public:
    Persistence() = delete;

    // Binds a value to a key of the preferences store; nothing is read until the first
    // Value(). Throws ArgumentException for a type the store cannot hold.
    template <class T> static std::shared_ptr<IPersistentObject<T>> Load(std::string key, T defaultValue) {
        return std::make_shared<PreferencePersistentObject<T>>(std::move(key), std::move(defaultValue));
    }

    // Flushes the preferences store to storage; a failure is logged by the store.
    static void PersistNow();
};

// Bool and enumeration values straight on the store, encoded as the persistent values do.
class PreferenceExtensions {
public:
    PreferenceExtensions() = delete;

    static bool GetBool(std::string_view key, bool defaultValue);
    static void SetBool(std::string_view key, bool value);

    // A stored text that names no value reads as the default, with a warning.
    template <NamedEnum E> static E GetEnum(std::string_view key, E defaultValue) {
        std::string text = Platform::Preferences::GetString(key, EnumToText(defaultValue));
        if (auto value = EnumFromText<E>(text)) return *value;
        Platform::Debug::LogWarningFormat("Stored text '{0}' of {1} names no value of {2}; the default is used", text,
                                          key, Detail::TypeName(typeid(E)));
        return defaultValue;
    }
    template <NamedEnum E> static void SetEnum(std::string_view key, E value) {
        Platform::Preferences::SetString(key, EnumToText(value));
    }
};

}  // namespace Thornquill::StageCore::SaveSystem
