/*
 * Holds one process-wide function that supplies the main follower and calls it afresh on every
 * request, so no follower is cached here and an empty function yields nullptr.
 */
#include "progression/neighbours/LevelServices.h"

namespace Zephon::Neighbours {

std::function<IMainFollower*()>& LevelServices::MainFollowerProvider() {
    static std::function<IMainFollower*()> s_mainFollowerProvider;
    return s_mainFollowerProvider;
}

IMainFollower* LevelServices::MainFollowerInstance() {
    auto& provider = MainFollowerProvider();
    return provider ? provider() : nullptr;
}

void LevelServices::SetMainFollowerProvider(std::function<IMainFollower*()> provider) {
    MainFollowerProvider() = std::move(provider);
}

void LevelServices::Reset() { MainFollowerProvider() = nullptr; }

}  // namespace Zephon::Neighbours
