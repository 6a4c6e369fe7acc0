#include "platform/math/ProcessState.h"

#include <algorithm>

namespace Platform {

namespace {
struct Entry {
    std::string name;
    ProcessState::ResetFunction reset;
};
// Function-local: registrations come from static initialisers of any translation unit.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}
}  // namespace

bool ProcessState::Register(std::string_view name, ResetFunction reset) {
    auto& entries = Entries();
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
    if (it != entries.end()) {
        it->reset = reset;
        return true;
    }
    entries.push_back(Entry{std::string(name), reset});
    return true;
}

void ProcessState::ResetAll() {
    // By index: a reset may register a state it creates.
    auto& entries = Entries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (ResetFunction reset = entries[i].reset) reset();
}

std::vector<std::string> ProcessState::Names() {
    std::vector<std::string> names;
    for (auto& e : Entries()) names.push_back(e.name);
    return names;
}

}  // namespace Platform
