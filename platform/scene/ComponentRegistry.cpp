/*
 * Maps dotted type names to factories and C++ types back to names. Both maps sit in one
 * function-local state, so registrations that run during static initialization find it constructed
 * whatever the order of the files. RegisterType fills both directions, and Create and NameOf read
 * them.
 */
#include "platform/scene/ComponentRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

#include "platform/core/Component.h"

namespace Platform {

namespace {
struct RegistryState {
    std::map<std::string, ComponentRegistry::Factory, std::less<>> byName;
    std::map<std::type_index, std::string> names;
};
RegistryState& S() {
    static RegistryState s;
    return s;
}
}  // namespace

std::string ComponentRegistry::DottedName(std::string_view cppName) {
    std::string out;
    for (size_t i = 0; i < cppName.size(); ++i) {
        char c = cppName[i];
        if (c == ' ') continue;
        // A leading "::" adds no dot: "::Zephon::Logic::ZephonLevel" becomes
        // "Zephon.Logic.ZephonLevel".
        if (c == ':' && i + 1 < cppName.size() && cppName[i + 1] == ':') {
            if (!out.empty()) out += '.';
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

bool ComponentRegistry::RegisterType(const std::string& name, std::type_index type, Factory factory) {
    auto& s = S();
    s.byName[name] = std::move(factory);
    // emplace keeps the first name of a type, while byName above takes the last factory for a
    // name. A type registered under two names can be created by both, and NameOf gives the first.
    s.names.emplace(type, name);
    return true;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    auto& s = S();
    auto it = s.byName.find(name);
    if (it == s.byName.end()) return nullptr;
    return it->second();
}

bool ComponentRegistry::IsRegistered(std::string_view name) { return S().byName.find(name) != S().byName.end(); }

std::string ComponentRegistry::NameOf(std::type_index type) {
    auto& s = S();
    if (auto it = s.names.find(type); it != s.names.end()) return it->second;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? DottedName(demangled) : type.name();
    // __cxa_demangle allocates its result with malloc; on failure the pointer is null, which free
    // accepts.
    std::free(demangled);
    return out;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    // The map is ordered, so the names come out sorted.
    for (auto& [n, f] : S().byName) {
        (void)f;
        out.push_back(n);
    }
    return out;
}

}  // namespace Platform
