#pragma once
#include <array>
#include <string>
#include <string_view>

namespace Zephon::MenuLogic::Achievements {

#define ZEPHON_ACHIEVEMENTS(X)                                                                        \
    X(MissionStarted) X(MissionStartedUltraHard) X(ResearchAndDestroy) X(ResearchAndDestroyUltraHard) \
    X(Titanfall) X(TitanfallUltraHard) X(PrisonBreak) X(PrisonBreakUltraHard) X(ExplosiveEscape)      \
    X(ExplosiveEscapeUltraHard) X(Titanfall2) X(Titanfall2UltraHard) X(TrapDefused)                   \
    X(TrapDefusedUltraHard) X(RocketsEverywhere) X(RocketsEverywhereUltraHard) X(SpaceBattle)         \
    X(SpaceBattleUltraHard) X(AsteroidInfiltration) X(AsteroidInfiltrationUltraHard) X(AlienPlanet)   \
    X(AlientPlanetUltraHard) X(ABattleLost) X(SuperweaponDiscovered) X(EpicWin) X(ASuprsingEnemy)

// The games service's identifier of each achievement. The identifiers belong to the game's
// registration with the service, so they come from the configuration ("achievements" by name).
class Achievement {
public:
    Achievement() = delete;

#define ZEPHON_ACHIEVEMENT_ID(name) static std::string name();
    ZEPHON_ACHIEVEMENTS(ZEPHON_ACHIEVEMENT_ID)
#undef ZEPHON_ACHIEVEMENT_ID

    // The constant names in their fixed order.
    static const std::array<std::string_view, 26>& Names();
};

}  // namespace Zephon::MenuLogic::Achievements
