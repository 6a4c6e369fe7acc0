/*
 * Non-template parts of the persistence layer: readable type names for messages, the explicit
 * flush of the preferences store, and bools kept there as the ints 1 and 0.
 */
#include "foundation/stagecore/persistence/Persistence.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Thornquill::StageCore::SaveSystem {

std::string Detail::TypeName(const std::type_info& type) {
    if (type == typeid(std::string)) return "std::string";
    int status = 0;
    // The demangler allocates its result with malloc, so free has to release it.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

void Persistence::PersistNow() { Platform::Preferences::Save(); }

bool PreferenceExtensions::GetBool(std::string_view key, bool defaultValue) {
    // Any stored int other than 1 reads as false, whatever the default.
    return Platform::Preferences::GetInt(key, defaultValue ? 1 : 0) == 1;
}

void PreferenceExtensions::SetBool(std::string_view key, bool value) {
    Platform::Preferences::SetInt(key, value ? 1 : 0);
}

}  // namespace Thornquill::StageCore::SaveSystem
