/*
 * Switches on the tutorial variant of encounter components found through a marker. The Awake
 * methods only name the component types, and one shared template does the lookup and the call. The
 * markers keep no state, so their whole effect happens in Awake.
 */
#include "encounters/zones/TutorialMarkers.h"

#include "encounters/enemy/AntiPlayerRailgunWeaponExecutor.h"
#include "encounters/zones/defensive/AntiPlayerRocketWeaponExecutor.h"
#include "encounters/zones/defensive/DefensiveActionZone.h"
#include "encounters/zones/dynamic/DynamicActionTarget.h"
#include "encounters/zones/offensive/OffensiveActionZone.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"

// These lines stand outside the namespace, so a new marker needs its full name here.
VELKORIA_COMPONENT(Zephon::Logic::Behaviours::TutorializeOffensiveAction);
VELKORIA_COMPONENT(Zephon::Logic::Behaviours::TutorializeDynamicAction);
VELKORIA_COMPONENT(Zephon::Logic::Behaviours::TutorializeDefensiveAction);
VELKORIA_COMPONENT(Zephon::Logic::Behaviours::TutorializeRailgunAction);
VELKORIA_COMPONENT(Zephon::Logic::Behaviours::TutorializeRocketAction);

namespace Zephon::Logic::Behaviours {

namespace {

// Works for a component type that has an EnableTutorial method, which the compiler checks for each
// type used. A missing component is passed over without a message.
template <class T> void EnableTutorialOf(const Platform::Component& marker) {
    if (auto* target = marker.GetComponent<T>()) target->EnableTutorial();
}

}  // namespace

void TutorializeOffensiveAction::Awake() {
    // The zone and its trigger are looked up independently, so either one may be missing without
    // stopping the other.
    EnableTutorialOf<::Zephon::Logic::ActionZones::OffensiveAction::OffensiveActionZone>(*this);
    EnableTutorialOf<::Zephon::Logic::ActionZones::OffensiveAction::OffensiveActionZoneTrigger>(*this);
}

void TutorializeDynamicAction::Awake() {
    // Asks for the trigger alone, unlike the offensive marker, which also asks for the zone.
    EnableTutorialOf<::Zephon::Logic::ActionZones::DynamicAction::DynamicActionTargetTrigger>(*this);
}

void TutorializeDefensiveAction::Awake() {
    EnableTutorialOf<::Zephon::Logic::ActionZones::DefensiveAction::DefensiveActionZone>(*this);
}

void TutorializeRailgunAction::Awake() {
    EnableTutorialOf<::Zephon::Logic::Weapons::AntiPlayer::AntiPlayerRailgunWeaponExecutor>(*this);
}

void TutorializeRocketAction::Awake() {
    EnableTutorialOf<::Zephon::Logic::Weapons::AntiPlayer::AntiPlayerRocketWeaponExecutor>(*this);
}

}  // namespace Zephon::Logic::Behaviours
