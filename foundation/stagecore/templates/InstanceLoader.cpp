/*
 * Holds the process-wide world name and ultra-hard flag, and builds from them the variant paths
 * that the GetInstance template in the header tries before the plain name. The log helpers report
 * that template's two failures. LoadSelectors works on objects already placed and lets their
 * components adapt, in a fixed order, when a world is named.
 */
#include "foundation/stagecore/templates/InstanceLoader.h"

#include <algorithm>
#include <utility>

#include "foundation/stagecore/templates/IInstanceExchange.h"
#include "platform/core/Ref.h"

namespace Thornquill::StageCore::ObjectPooling::InstanceLoading {

std::string InstanceLoader::s_worldName;
bool InstanceLoader::s_isUltraHard = false;

void InstanceLoader::SetWorldName(std::string worldName) { s_worldName = std::move(worldName); }

void InstanceLoader::EnableUltraHardMode(bool isUltraHard) { s_isUltraHard = isUltraHard; }

std::string InstanceLoader::UltraHardPath(std::string_view name) { return "UltraHard/" + std::string(name); }

// With the world "Desert", the name "Crate" becomes "Desert/Crate". An empty world would give
// "/Crate", so GetInstance and IsInWorld test the world name first.
std::string InstanceLoader::WorldPath(std::string_view name) { return s_worldName + "/" + std::string(name); }

void InstanceLoader::LogEmptyName(std::string_view poolUserName) {
    Platform::Debug::LogError(std::string(poolUserName) + " - Request instance with empty name");
}

void InstanceLoader::LogNotFound(std::string_view name, std::string_view poolUserName) {
    Platform::Debug::LogError("Resources and content bundle don't contain " + std::string(name) +
                              " Pool User: " + std::string(poolUserName));
}

// Looks at the world variant alone: a name that has only a plain or ultra-hard template gives
// false, though GetInstance may still find it.
bool InstanceLoader::IsInWorld(std::string_view nameObject) {
    if (nameObject.empty()) {
        Platform::Debug::LogError("Request instance with empty name");
        return false;
    }
    if (s_worldName.empty()) return false;
    return Platform::Resources::Exists(WorldPath(nameObject));
}

bool InstanceLoader::IsInContentBundle(std::string_view nameObject) {
    if (nameObject.empty()) Platform::Debug::LogError("Request instance with empty name");
    return false;
}

void InstanceLoader::LoadSelectors(const std::vector<Platform::Transform*>& parents) {
    if (s_worldName.empty()) return;
    struct Entry {
        Platform::Ref<IInstanceExchange> exchange;
        int queue;
    };
    // Everything is collected before anything runs, so components that an exchange adds do not
    // join this pass, and Queue is read once for each entry.
    std::vector<Entry> entries;
    for (Platform::Transform* parent : parents) {
        if (!Platform::IsAlive(parent)) continue;
        for (IInstanceExchange* e : parent->GetComponentsInChildren<IInstanceExchange>(true))
            entries.push_back({Platform::Ref<IInstanceExchange>(e), e->Queue()});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.queue < b.queue; });
    // An exchange may remove components that come later in the pass.
    for (Entry& e : entries)
        if (IInstanceExchange* live = e.exchange.Get()) live->ExchangeInstances();
}

}  // namespace Thornquill::StageCore::ObjectPooling::InstanceLoading
