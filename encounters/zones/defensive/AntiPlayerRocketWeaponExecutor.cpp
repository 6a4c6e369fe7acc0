/*
 * Fires a rocket at the player's ship and steers it frame by frame. Launching takes the rocket and
 * a distance read-out from the object pool and ties them to the sound in one projectile; each
 * update moves it, re-aims it or lets it hit, and stopping it shows the impact. The rocket flies
 * at a cell beside the rail, not at the ship itself, so a ship that changes cell late enough is
 * missed. While the ship stays in that cell at close range, a tutorial may halt the zone passed to
 * Init. The first-update and tutorial flags belong to the weapon, not to the projectile.
 */
#include "encounters/zones/defensive/AntiPlayerRocketWeaponExecutor.h"

#include <algorithm>
#include <cmath>

#include "encounters/enemy/SwipeHint.h"
#include "encounters/weapons/projectiles/Projectiles.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/controllers/LogicController.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/audio/AudioController.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/graphics/GraphicsObject.h"
#include "spline/curves/CurveFollower.h"
#include "spline/curves/FollowerController.h"

VELKORIA_COMPONENT(Zephon::Logic::Weapons::AntiPlayer::AntiPlayerRocketWeaponExecutor);

namespace Zephon::Logic::Weapons::AntiPlayer {

using Projectiles::RocketProjectile;
using Platform::Vector3;

namespace {
::Zephon::Logic::Behaviours::PlayerBehaviour* Ship() {
    // Null while there is no main follower, so callers check the result before each use.
    auto* follower = ::Zephon::RailRuntime::MainFollower::Instance();
    return follower ? follower->Player() : nullptr;
}
bool IsGone(const AbstractWeapon::ReservedObjectPtr& reserved) { return !reserved || reserved->IsReleased(); }
}  // namespace

void AntiPlayerRocketWeaponExecutor::Fields(Platform::FieldVisitor& v) {
    v("_indicator", _indicator);
    v("_templateName", _templateName);
    v("_bulletImpactTemplateName", _bulletImpactTemplateName);
    v("_soundTemplateName", _soundTemplateName);
    v("_soundIndicatorTemplateName", _soundIndicatorTemplateName);
    v("_rocketSpeed", _rocketSpeed);
}

void AntiPlayerRocketWeaponExecutor::Start() {
    _gridCalculator = ::Zephon::Logic::Grid::GridCalculator();
    ShowIndicator(false);
    _isFirstUpdate = true;
    _isTutorialActive = false;
}

void AntiPlayerRocketWeaponExecutor::Init(ITutorializableActionZone* tutorializableActionZone) {
    _tutorializableActionZone = tutorializableActionZone;
    // A zone that is not a component gives null here, and Zone() then reports no zone even though
    // the interface pointer is set. Go through Zone() instead of using that pointer directly.
    _tutorializableActionZoneComponent = dynamic_cast<Platform::Component*>(tutorializableActionZone);
}

AntiPlayerRocketWeaponExecutor::ITutorializableActionZone* AntiPlayerRocketWeaponExecutor::Zone() const {
    return _tutorializableActionZoneComponent ? _tutorializableActionZone : nullptr;
}

// Rail offsets reached along different paths need not be equal to the last bit: compare cells.
bool AntiPlayerRocketWeaponExecutor::SameCell(Platform::Vector2 a, Platform::Vector2 b) const {
    const int cell = _gridCalculator.GetGridIndex(a);
    // A negative index means that a lies on no cell; the two positions then match only if they
    // practically coincide. If a has a cell and b has none, the indices differ and the answer is
    // false.
    return cell >= 0 ? cell == _gridCalculator.GetGridIndex(b) : Platform::Distance(a, b) < 1e-5f;
}

void AntiPlayerRocketWeaponExecutor::ShowIndicator(bool show) {
    if (_indicator) _indicator->SetActive(show);
}

float AntiPlayerRocketWeaponExecutor::GetDurationOfProjectileTo(const Vector3& target) {
    return DurationAtSpeed(target, _rocketSpeed);
}

void AntiPlayerRocketWeaponExecutor::IndicateProjectileStart() {
    AbstractWeapon::IndicateProjectileStart();
    ShowIndicator(true);
    if (!_soundIndicatorTemplateName.empty() && AudioController()) AudioController()->Play2D(_soundIndicatorTemplateName);
}

AntiPlayerRocketWeaponExecutor::IProjectilePtr AntiPlayerRocketWeaponExecutor::StartProjectile() {
    AbstractWeapon::StartProjectile();
    ShowIndicator(false);
    std::shared_ptr<::Zephon::Audio::AudioObject> sound;
    if (!_soundTemplateName.empty() && AudioController()) sound = AudioController()->Play3DLoop(_soundTemplateName, GetTransform());
    ObjectPoolType* pool = ObjectPool();
    auto* ship = Ship();
    auto* follower = ::Zephon::RailRuntime::MainFollower::Instance();
    // Without a pool, ship or follower there is no projectile. UpdateProjectile and StopProjectile
    // both accept the null returned here.
    if (!pool || !ship || !follower) return nullptr;
    ReservedObjectPtr rocket = pool->Get(_templateName);
    const Vector3 start = Position();
    // Measured once at launch; the whole flight scales this distance down as fire grows.
    const float initialDistance = Platform::Distance(start, ship->GetTransform()->Position());
    _isFirstUpdate = true;
    if (!IsGone(rocket) && rocket->Instance()) {
        rocket->Instance()->GetTransform()->SetPosition(start);
        rocket->Instance()->SetActive(true);
    }
    // The read-out is optional: it is requested only if the pool has it, and later code copes with
    // a missing indicator or text.
    ReservedObjectPtr indicator = pool->Has(c_distanceIndicator) ? pool->Get(c_distanceIndicator) : nullptr;
    Platform::TextMesh* text =
        indicator && indicator->Instance() ? indicator->Instance()->GetComponentInChildren<Platform::TextMesh>(true) : nullptr;
    if (indicator && indicator->Instance()) indicator->Instance()->SetActive(true);
    // Rocket, indicator and sound are handed over to the projectile here, so the code below must
    // reach the indicator through the projectile and no longer through the local variable. The
    // text pointer was looked up before the move for the same reason.
    auto projectile = std::make_shared<RocketProjectile>(pool, std::move(rocket), start, &ship->GetPlayerData(),
                                                         initialDistance, follower->FollowerTransform(),
                                                         std::move(indicator), text, std::move(sound));
    projectile->TargetPosition = start;
    // Keeps the normal colour, since the pulse in UpdateProjectile overwrites the one on the text.
    if (text) projectile->ReadoutColor = text->color;
    if (Platform::Transform* cue = projectile->DistanceIndicator && projectile->DistanceIndicator->Instance()
                                       ? projectile->DistanceIndicator->Instance()->GetTransform()->Find(c_moveNowCue)
                                       : nullptr) {
        projectile->MoveNowCue = cue->GetSceneObject();
        // The cue starts hidden on each launch and is shown when a swipe would first escape.
        cue->GetSceneObject()->SetActive(false);
    }
    return projectile;
}

void AntiPlayerRocketWeaponExecutor::UpdateProjectile(const IProjectilePtr& projectile, const Vector3&,
                                                      const Platform::Quaternion& bulletRotation, float fire) {
    if (!projectile) return;
    auto rocket = SafeCast<RocketProjectile>(projectile);
    if (IsGone(rocket->Rocket) || !rocket->Rocket->Instance() || !rocket->PlayerDataPtr) return;
    auto* ship = Ship();
    Platform::Transform* follower = rocket->MainFollowerTransform.Get();
    if (!ship || !follower) return;
    Platform::Transform* body = rocket->Rocket->Instance()->GetTransform();
    const ::Zephon::Logic::Behaviours::PlayerData& player = *rocket->PlayerDataPtr;
    // Motion and timers run on unscaled time, so slow motion neither slows the rocket nor
    // lengthens the chase wait.
    const float dt = Platform::Time::UnscaledDeltaTime();
    const float d = Platform::Distance(body->Position(), ship->GetTransform()->Position());
    rocket->TimeSinceRailPositionChange += dt;
    // While the ship is headed for the rocket's cell, the change timer is held at zero and the
    // dwell time grows. Dwell is cleared only by a re-aim, so a ship that leaves and returns
    // before then keeps what it had gathered.
    if (SameCell(rocket->CurrentRailTarget, player.TargetRailPosition())) {
        rocket->TimeSinceRailPositionChange = 0.0f;
        rocket->TimeSinceInTarget += dt;
        // Being close is not enough for a hit: the ship must also have spent more than
        // c_hitDwellTime in the targeted cell.
        if (d < c_hitDistance && rocket->TimeSinceInTarget > c_hitDwellTime) {
            if (auto* logic = LogicController()) logic->KillPlayer();
            else ship->Kill();
            StopProjectile(projectile);
            return;
        }
    } else if (d > c_minDistanceToPlayer && rocket->TimeSinceRailPositionChange > c_chaseWaitTime && !_isTutorialActive) {
        // Reached only when the ship has been headed elsewhere for longer than c_chaseWaitTime,
        // the rocket is still far enough away and no tutorial is running. Inside
        // c_minDistanceToPlayer the aim stays fixed, which is what makes a late swipe work.
        rocket->CurrentRailTarget = player.TargetRailPosition();
        rocket->TimeSinceInTarget = 0.0f;
    }
    // The hint is offered only at a range where the rocket can no longer re-aim, so the swipe it
    // asks for is not followed.
    if (d < c_minDistanceToPlayer && _enableTutorial && DifficultyController() && DifficultyController()->EnableTutorial())
        CheckEnableTutorial(rocket->CurrentRailTarget);
    // Runs at any distance so that an open hint closes as soon as the ship heads elsewhere. It
    // cannot undo a hint opened just above, because opening needs the same cell and closing a
    // different one.
    CheckDisableTutorial(rocket->CurrentRailTarget);

    const Vector3 forward = follower->Forward();
    // The target is the follower's position, shifted sideways to the cell and forward by the
    // remaining distance less 10. With an initial distance of 100, fire 0.25 puts it 65 ahead; at
    // fire 1 it lies 10 behind the follower, so the rocket flies through the cell instead of
    // stopping in it.
    rocket->TargetPosition = follower->Position() + follower->Right() * rocket->CurrentRailTarget.x +
                             follower->Up() * rocket->CurrentRailTarget.y +
                             forward * (rocket->InitialDistance * std::clamp(1.0f - fire, 0.0f, 1.0f)) - forward * 10.0f;
    // Closes a share of the gap each frame, 10% at a dt of 0.02, so after a re-aim the rocket
    // drifts across to the new cell instead of jumping.
    body->SetPosition(Platform::Lerp(body->Position(), rocket->TargetPosition, dt * 5.0f));
    // The first update takes the given rotation outright; later ones turn gradually from the
    // current one.
    if (_isFirstUpdate) {
        body->SetRotation(bulletRotation);
        _isFirstUpdate = false;
    } else {
        const Vector3 toTarget = rocket->TargetPosition - body->Position();
        // Within half a unit of the target the direction is too unsteady to steer by, so the given
        // rotation is used instead.
        const Platform::Quaternion wanted = Platform::Magnitude(toTarget) > 0.5f
                                                ? Platform::LookRotation(toTarget, bulletRotation * Platform::Vec::Up)
                                                : bulletRotation;
        // Faster rockets turn faster: a speed of 50 at a dt of 0.02 blends 20% of the way per
        // frame.
        body->SetRotation(Platform::Slerp(body->Rotation(), wanted, dt * _rocketSpeed / 5.0f));
    }
    const Vector3 followerAt = follower->Position();
    // Once open, the window stays open for the rest of the flight and the prediction is not run
    // again.
    if (!rocket->SwipeWindowOpen && SwipeNowEscapes(*rocket, ship->GetTransform()->Position(), fire, dt)) {
        rocket->SwipeWindowOpen = true;
        if (auto* cue = rocket->MoveNowCue.Get()) cue->SetActive(true);
    }
    // These must be stored after the prediction above, which derives its rates from the difference
    // between this frame and the last.
    rocket->PreviousFire = fire;
    rocket->PreviousFollowerPosition = followerAt;
    if (!IsGone(rocket->DistanceIndicator) && rocket->DistanceIndicator->Instance()) {
        if (Platform::TextMesh* text = rocket->DistanceTextMesh.Get()) {
            // The number shown is the distance from the rail follower, whereas the hit and re-aim
            // checks use the distance from the ship.
            std::string shown =
                std::to_string(Platform::Math::RoundToInt(Platform::Distance(follower->Position(), body->Position()))) + "m";
            if (text->Text() != shown) text->SetText(std::move(shown));
            if (rocket->SwipeWindowOpen) text->color = CuePulse();
        }
        Platform::Transform* readOut = rocket->DistanceIndicator->Instance()->GetTransform();
        readOut->SetPositionAndRotation(body->Position(), bulletRotation);
        readOut->SetLocalScale(Vector3(1.0f));
    }
}

// Whether a swipe made now escapes: the rocket re-aims only while it is more than
// c_minDistanceToPlayer from the ship once c_chaseWaitTime has passed since the swipe. Its own
// motion is run ahead over that wait (and the frames until the check) at this frame's pace of
// the flight and of the rail, and the ship taken one cell aside; a margin keeps the cue off the
// frames where the outcome still hangs on rounding.
bool AntiPlayerRocketWeaponExecutor::SwipeNowEscapes(const RocketProjectile& rocket, const Vector3& ship, float fire,
                                                     float dt) const {
    Platform::Transform* follower = rocket.MainFollowerTransform.Get();
    if (!follower || !rocket.Rocket || !rocket.Rocket->Instance()) return false;
    Vector3 at = rocket.Rocket->Instance()->GetTransform()->Position();
    // With no earlier frame, marked by a negative PreviousFire, or no elapsed time, there is no
    // pace to project, so the present distance decides.
    if (rocket.PreviousFire < 0.0f || !(dt > 0.0f)) return Platform::Distance(at, ship) <= c_minDistanceToPlayer;
    const float fireRate = (fire - rocket.PreviousFire) / dt;
    const Vector3 railVelocity = (follower->Position() - rocket.PreviousFollowerPosition) / dt;
    const Vector3 forward = follower->Forward();
    const Vector3 cellOffset = follower->Right() * rocket.CurrentRailTarget.x + follower->Up() * rocket.CurrentRailTarget.y;
    // The lower bound keeps the number of loop passes small on very short frames; the upper one
    // keeps the blend factor below at 0.25 or less on long ones.
    const float step = std::clamp(dt, 1.0f / 240.0f, 1.0f / 20.0f);
    const float horizon = c_chaseWaitTime + 2.0f * step;
    // The small slack keeps rounding from dropping the last pass. For example, a wait of 0.5 with
    // a step of 0.05 gives a horizon of 0.6 and 12 passes.
    for (float t = step; t <= horizon + 1e-4f; t += step) {
        const Vector3 rail = follower->Position() + railVelocity * t;
        // Repeats the target formula and blend factor of UpdateProjectile with fire projected
        // ahead. The two must change together, or the cue will no longer match the real flight.
        const float ahead = rocket.InitialDistance * std::clamp(1.0f - (fire + fireRate * t), 0.0f, 1.0f) - 10.0f;
        at = Platform::Lerp(at, rail + cellOffset + forward * ahead, step * 5.0f);
    }
    const float d = Platform::Distance(at, ship + railVelocity * horizon);
    const float reach = c_minDistanceToPlayer - c_cueMargin;
    // Treats the sidestep as a right angle to the predicted distance and compares squares, which
    // avoids a root. With a distance of 12, a sidestep of 5 and a reach of 13, 144 + 25 just meets
    // 169 and the swipe escapes.
    return d * d + c_cellAside * c_cellAside <= reach * reach;
}

// The read-out's colour while the cue is on: a quick beat between amber and red on real time.
Platform::Color AntiPlayerRocketWeaponExecutor::CuePulse() {
    // Shifts the sine from -1..1 to 0..1, where 0 is amber and 1 is red. The factor 2π makes
    // c_cueBeatsPerSecond count full cycles per second.
    const float beat = 0.5f + 0.5f * std::sin(Platform::Time::UnscaledTime() * c_cueBeatsPerSecond * 6.2831853f);
    return Platform::Color::Lerp(Platform::Color(1.0f, 0.95f, 0.2f, 1.0f), Platform::Color(1.0f, 0.1f, 0.05f, 1.0f), beat);
}

void AntiPlayerRocketWeaponExecutor::StopProjectile(const IProjectilePtr& projectile) {
    if (!projectile) return;
    auto rocket = SafeCast<RocketProjectile>(projectile);
    // The impact is placed at the rocket's position, so it has to be drawn before the projectile
    // is destroyed below.
    if (!_bulletImpactTemplateName.empty() && ObjectPool() && !IsGone(rocket->Rocket) && rocket->Rocket->Instance())
        if (ReservedObjectPtr impact = ObjectPool()->Get(_bulletImpactTemplateName))
            RenderBulletImpact(impact, rocket->Rocket->Instance()->GetTransform()->Position());
    rocket->Destroy();
}

std::vector<AntiPlayerRocketWeaponExecutor::SpecificPoolUserInfo> AntiPlayerRocketWeaponExecutor::GetPoolInfos() {
    std::vector<SpecificPoolUserInfo> infos;
    // Lists the templates this weapon uses, one of each. Optional ones are left out when their
    // name is empty; the cue needs no entry because it is a child of the read-out.
    infos.emplace_back(_templateName, 1);
    if (!_bulletImpactTemplateName.empty()) infos.emplace_back(_bulletImpactTemplateName, 1);
    if (!_soundTemplateName.empty()) infos.emplace_back(_soundTemplateName, 1);
    if (!_soundIndicatorTemplateName.empty()) infos.emplace_back(_soundIndicatorTemplateName, 1);
    infos.emplace_back(c_distanceIndicator, 1);
    return infos;
}

void AntiPlayerRocketWeaponExecutor::OnReset() {
    AbstractWeapon::OnReset();
    DestroyTutorial();
    _isTutorialActive = false;
    ShowIndicator(false);
}

void AntiPlayerRocketWeaponExecutor::CheckEnableTutorial(Platform::Vector2 target) {
    auto* ship = Ship();
    // Only one hint runs at a time, and only while the ship is still headed for the targeted cell;
    // otherwise it has already dodged.
    if (_isTutorialActive || !ship || !SameCell(ship->GetPlayerData().TargetRailPosition(), target)) return;
    // Outside a defensive zone there is nothing to halt: the hint alone would stand still.
    ITutorializableActionZone* zone = Zone();
    if (!zone) return;
    zone->StopForTutorial();
    ShowTutorial(_gridCalculator.GetGridIndex(target));
}

void AntiPlayerRocketWeaponExecutor::ShowTutorial(int cell) {
    _isTutorialActive = true;
    // The hint arrives after a delay, when this weapon may be gone, so the callback checks the
    // reference before storing it.
    Platform::Ref<AntiPlayerRocketWeaponExecutor> self = this;
    _startTutorialTask = ScheduleSwipeHint(GraphicsController(), SwipeAwayFrom(cell), c_tutorialDelay,
                                           [self](std::shared_ptr<::Zephon::Graphics::GraphicsObject> hint) {
                                               if (self) self->_swipeTutorialGraphics = std::move(hint);
                                           });
}

void AntiPlayerRocketWeaponExecutor::CheckDisableTutorial(Platform::Vector2 target) {
    auto* ship = Ship();
    // Heading for any other cell ends the hint, not just the one it suggests.
    if (!_isTutorialActive || !ship || SameCell(ship->GetPlayerData().TargetRailPosition(), target)) return;
    _isTutorialActive = false;
    DestroyTutorial();
    // The zone is looked up again because it may have gone since it was halted.
    if (ITutorializableActionZone* zone = Zone()) zone->ContinueForTutorial();
}

void AntiPlayerRocketWeaponExecutor::DestroyTutorial() {
    // Stopping the pending task first keeps a hint that has not appeared yet from showing up after
    // the clean-up. Both members are checked and then cleared, so repeated calls do no harm.
    if (_startTutorialTask) _startTutorialTask->Stop();
    _startTutorialTask.reset();
    if (_swipeTutorialGraphics) _swipeTutorialGraphics->Destroy();
    _swipeTutorialGraphics.reset();
}

}  // namespace Zephon::Logic::Weapons::AntiPlayer
