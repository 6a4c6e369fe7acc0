#pragma once
// A scripted player that plays a level as a good human does. It looks at the screen every frame
// (the markers and shape cards of the targets, the ship's cell, what flies or stands in the
// cells ahead: volleys, rockets, railgun warnings, mines, blocks, shards) and acts on what it
// saw a reaction time ago: it taps markers and draws the shapes their cards show through the
// real touch path at a human pace with a shaky finger, swipes out of danger at most once per
// swipe interval and steers into shards when nothing threatens. It never reads a weapon's plan:
// a threat is known only from what is on screen. Free of the test framework, so that benchmark
// programs can use it as well.
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "encounters/enemy/AntiPlayerBeamWeaponExecutor.h"
#include "encounters/zones/dynamic/DynamicActionTarget.h"
#include "encounters/zones/offensive/OffensiveActionZone.h"
#include "encounters/zones/offensive/ShootingTargets.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "foundation/stagecore/gestures/ShapeKind.h"
#include "level/collectibles/CollectibleToPlayer.h"
#include "level/collision/MineBehaviour.h"
#include "level/collision/Obstacles.h"
#include "level/rail/MainFollower.h"
#include "level/story/StoryCanvas.h"
#include "level/story/StoryController.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Time.h"
#include "platform/testing/World.h"
#include "presentation/reload/ReloadManager.h"
#include "progression/store/RevivalScreen.h"
#include "tests/support/ActiveObjects.h"
#include "tests/support/FingerPath.h"

namespace Autopilot {

struct Options {
    float reaction = 0.4f;       // seconds between seeing and acting
    float swipeInterval = 0.4f;  // the quickest a thumb swipes again
    float tapInterval = 0.25f;
    float noisePixels = 3.0f;  // how far a finger strays from where it means to go
    float lookAhead = 48.0f;   // rail units ahead in which obstacles and shards are judged
    uint32_t seed = 7;
};

class Pilot {
public:
    using ShapeKind = ::Thornquill::StageCore::Input::Shapes::ShapeKind;

    explicit Pilot(Platform::Testing::World& w, Options options = {}) : _w(w), _o(options), _random(options.seed) {}

    int Taps() const { return _taps; }
    int Strokes() const { return _strokes; }
    int Swipes() const { return _swipes; }

    // Plays frames until done() holds or the limit in game seconds passes; true when done.
    bool PlayUntil(const std::function<bool()>& done, float limitSeconds) {
        const int frames = static_cast<int>(limitSeconds / _w.Clock().Step());
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    // One frame: a look, a decision on the look a reaction time old, the world stepped.
    void Step() {
        const float now = Platform::Time::RealtimeSinceStartup();
        _sights.push_back(Look(now));
        while (_sights.size() > 1 && _sights[1].time <= now - _o.reaction) _sights.pop_front();
        if (_sights.front().time <= now - _o.reaction + 1e-4f) Decide(_sights.front(), now);
        _w.Step();
        ++_frame;
    }

private:
    static constexpr float c_never = std::numeric_limits<float>::infinity();
    static constexpr int c_cells = 6;

    struct TargetSeen {
        std::weak_ptr<Zephon::Logic::ActionZones::OffensiveAction::Patterns::ShootingTargetBase> target;
        std::vector<ShapeKind> shapes;  // the shape cards; empty for a marker to tap
    };
    struct Sight {
        float time = 0.0f;
        bool story = false;
        int shipCell = -1;
        std::vector<TargetSeen> targets;
        // The dots of targets beside the rail, to tap in passing.
        std::vector<Platform::Ref<Zephon::Logic::ActionZones::DynamicAction::DynamicActionTargetTrigger>> dots;
        // When something is seen to reach each cell (real seconds), and from when a swipe away
        // from it helps (a homing rocket follows a swipe made too early).
        std::array<float, c_cells> hitAt{}, dodgeFrom{};
        std::array<float, c_cells> shardAhead{};
    };

    // -- looking

    struct Frame {
        Platform::Vector3 position;
        Platform::Quaternion rotation;
        Platform::Vector3 Local(const Platform::Vector3& world) const { return Platform::Inverse(rotation) * (world - position); }
    };

    static int CellAt(float x, float y) {
        const int column = x < -0.6667f ? 0 : x > 0.6667f ? 2 : 1;
        return (y > 0.0f ? 0 : 3) + column;
    }

    Sight Look(float now) {
        Sight s;
        s.time = now;
        s.hitAt.fill(c_never);
        s.dodgeFrom.fill(0.0f);
        s.shardAhead.fill(c_never);
        Refresh(now);
        s.story = StoryPlaying();
        auto* follower = Zephon::RailRuntime::MainFollower::Instance();
        Platform::Transform* rail = follower ? follower->FollowerTransform() : nullptr;
        if (!rail || !follower->Player()) return s;
        s.shipCell = follower->Player()->GetPlayerData().TargetGridIndex();
        const Frame frame{rail->Position(), rail->Rotation()};
        LookAtTargets(s);
        for (auto& ref : _dynamics)
            if (auto* d = ref.Get(); d && d->HasDot() && d->Target()) s.dots.push_back(ref);
        LookAtObstacles(s, frame, now);
        LookAtProjectiles(s, frame, now);
        LookAtBeams(s, frame, now);
        LookAtShards(s, frame);
        return s;
    }

    using ZoneT = Zephon::Logic::ActionZones::OffensiveAction::OffensiveActionZone;
    using MineT = Zephon::Logic::Behaviours::MineBehaviour;
    using BlockT = Zephon::Logic::Behaviours::LevelHelpers::BlockObjectDescriptor;
    using ShardT = Zephon::Logic::Behaviours::CollectibleToPlayer;
    using DynamicT = Zephon::Logic::ActionZones::DynamicAction::DynamicActionTargetTrigger;
    using BeamT = Zephon::Logic::Weapons::AntiPlayer::AntiPlayerBeamWeaponExecutor;
    using PoolT = Thornquill::StageCore::ObjectPooling::ObjectPool;
    using StoryT = Zephon::Logic::Controllers::StoryController;
    using ReloadT = Zephon::Graphics::Behaviours::ReloadManager;
    enum class Kind { None, Zone, Mine, Block, Shard, Dynamic, Beam, Pool, Story, Reload };

    // What a component is to the pilot, the first kind it casts to; worked out once per dynamic
    // type, since a chain of casts across the game's libraries for every component of a level
    // costs more than the rest of the look.
    Kind KindOf(const Platform::Component& c) {
        if (!c.IsBehaviour()) return Kind::None;  // every kind is one; transforms, renderers and colliders are not
        auto [it, fresh] = _kinds.try_emplace(&typeid(c), Kind::None);
        if (fresh) {
            const Platform::Component* p = &c;
            it->second = dynamic_cast<const ZoneT*>(p)      ? Kind::Zone
                         : dynamic_cast<const MineT*>(p)    ? Kind::Mine
                         : dynamic_cast<const BlockT*>(p)   ? Kind::Block
                         : dynamic_cast<const ShardT*>(p)   ? Kind::Shard
                         : dynamic_cast<const DynamicT*>(p) ? Kind::Dynamic
                         : dynamic_cast<const BeamT*>(p)    ? Kind::Beam
                         : dynamic_cast<const PoolT*>(p)    ? Kind::Pool
                         : dynamic_cast<const StoryT*>(p)   ? Kind::Story
                         : dynamic_cast<const ReloadT*>(p)  ? Kind::Reload
                                                            : Kind::None;
        }
        return it->second;
    }

    // What lies in the level changes with loads and reloads; the lists are gathered again
    // twice a second, as a player takes in a new scene, in one walk over the active objects.
    void Refresh(float now) {
        if (now < _refreshAt) return;
        _refreshAt = now + 0.5f;
        _zones.clear();
        _mines.clear();
        _blocks.clear();
        _shards.clear();
        _dynamics.clear();
        _beams.clear();
        _pools.clear();
        _story = nullptr;
        _revival = nullptr;
        Platform::Transform* pools = nullptr;
        ActiveObjects::Walk([&](const Platform::SceneObject& o) {
            for (const auto& c : o.Components()) {
                Platform::Component* component = c.get();
                if (!component->IsAlive()) continue;
                switch (KindOf(*component)) {
                    case Kind::Zone: _zones.emplace_back(dynamic_cast<ZoneT*>(component)); break;
                    case Kind::Mine: _mines.emplace_back(dynamic_cast<MineT*>(component)); break;
                    case Kind::Block: _blocks.emplace_back(component->GetTransform()); break;
                    case Kind::Shard: {
                        auto* shard = dynamic_cast<ShardT*>(component);
                        _shards.push_back({shard, shard->GetTransform()->Position()});
                        break;
                    }
                    case Kind::Dynamic: _dynamics.emplace_back(dynamic_cast<DynamicT*>(component)); break;
                    case Kind::Beam: _beams.emplace_back(dynamic_cast<BeamT*>(component)); break;
                    case Kind::Pool:
                        if (!pools) pools = component->GetTransform();
                        break;
                    case Kind::Story:
                        if (!_story) _story = dynamic_cast<StoryT*>(component);
                        break;
                    case Kind::Reload:
                        if (!_revival) _revival = dynamic_cast<ReloadT*>(component)->GetRevivalScreen();
                        break;
                    case Kind::None: break;
                }
            }
            return true;
        });
        for (int i = 0; pools && i < pools->ChildCount(); ++i) {
            Platform::Transform* o = pools->GetChild(i);
            const std::string& name = o->GetSceneObject()->Name();
            if (name == "Pool_Weapons/EnemyBullet" || name == "Pool_Defense/EnemyRocket")
                _pools.push_back({Platform::Ref<Platform::Transform>(o), name == "Pool_Defense/EnemyRocket", false});
        }
        // A railgun's warning travels with the rail.
        if (auto* follower = Zephon::RailRuntime::MainFollower::Instance(); follower && follower->FollowerTransform())
            _pools.push_back({Platform::Ref<Platform::Transform>(follower->FollowerTransform()), false, true});
    }

    bool StoryPlaying() const {
        auto* story = _story.Get();
        auto* canvas = story ? story->Canvas() : nullptr;
        return canvas && canvas->IsPlaying();
    }

    void LookAtTargets(Sight& s) {
        for (auto& ref : _zones) {
            auto* zone = ref.Get();
            if (!zone || !zone->IsStarted()) continue;
            for (const auto& target : zone->CurrentTargets()) {
                if (!target || !target->IsShown() || target->IsDangerous()) continue;
                TargetSeen seen{target, {}};
                if (auto* shaped = dynamic_cast<Zephon::Logic::ActionZones::OffensiveAction::Patterns::ShapeShootingTarget*>(target.get()))
                    seen.shapes = shaped->Shapes();
                s.targets.push_back(std::move(seen));
            }
        }
    }

    void Threaten(Sight& s, int cell, float at, float from = 0.0f) {
        if (cell < 0 || cell >= c_cells) return;
        if (at < s.hitAt[static_cast<size_t>(cell)]) {
            s.hitAt[static_cast<size_t>(cell)] = at;
            s.dodgeFrom[static_cast<size_t>(cell)] = from;
        }
    }

    // Blocks and mines stand still: the ship reaches them at the rail's pace.
    void LookAtObstacles(Sight& s, const Frame& frame, float now) {
        auto standing = [&](const Platform::Vector3& world) {
            const Platform::Vector3 local = frame.Local(world);
            if (local.z < -1.0f || local.z > _o.lookAhead) return;
            Threaten(s, CellAt(local.x, local.y), now + std::max(0.0f, local.z) / 15.0f);
        };
        for (auto& ref : _mines)
            if (auto* mine = ref.Get(); mine && mine->GetSceneObject()->ActiveInHierarchy())
                standing(mine->GetTransform()->Position());
        for (auto& ref : _blocks) {
            auto* block = ref.Get();
            if (!block || !block->GetSceneObject()->ActiveInHierarchy()) continue;
            for (int i = 0; i < block->ChildCount(); ++i)
                if (block->GetChild(i)->GetSceneObject()->ActiveInHierarchy()) standing(block->GetChild(i)->Position());
        }
    }

    // Shots in flight are followed from one look to the next: where they cross the ship's plane
    // and when. A railgun's warning marks the cell it will burn.
    void LookAtProjectiles(Sight& s, const Frame& frame, float now) {
        std::map<int, Seen> seenNow;
        for (auto& pool : _pools) {
            auto* container = pool.container.Get();
            if (!container) continue;
            for (int i = 0; i < container->ChildCount(); ++i) {
                Platform::Transform* shot = container->GetChild(i);
                if (!shot->GetSceneObject()->ActiveSelf()) continue;
                if (pool.warning && shot->GetSceneObject()->Name().rfind("RailgunIndicator", 0) != 0) continue;
                const Platform::Vector3 local = frame.Local(shot->Position());
                if (pool.warning) {
                    Threaten(s, CellAt(local.x, local.y), now + 0.5f);
                    continue;
                }
                const int id = shot->GetSceneObject()->GetInstanceID();
                seenNow[id] = {local, now};
                auto before = _seen.find(id);
                if (before == _seen.end() || now - before->second.time <= 0.0f) continue;
                const Platform::Vector3 velocity = (local - before->second.local) / (now - before->second.time);
                // A shot that stopped in the air (a tutorial holds the zone until the ship moves)
                // still threatens the cell it was flying at.
                if (before->second.cell >= 0 && local.z >= -0.5f && Platform::Magnitude(velocity) < 0.5f) {
                    seenNow[id].cell = before->second.cell;
                    Threaten(s, before->second.cell, now + 0.5f);
                    continue;
                }
                if (velocity.z >= -1.0f || local.z < -0.5f) continue;
                const float flight = std::max(0.0f, local.z) / -velocity.z;
                if (flight > 2.5f) continue;
                const Platform::Vector3 arrival = local + velocity * flight;
                const float at = now + flight;
                seenNow[id].cell = CellAt(arrival.x, arrival.y);
                // A homing rocket follows the ship until it is close: swipe just before it lands.
                Threaten(s, CellAt(arrival.x, arrival.y), at, pool.homing ? at - 0.22f : 0.0f);
            }
        }
        _seen = std::move(seenNow);
    }

    // A sweeping beam burns where its glowing end touches the ship's plane: the cell under it
    // now, and those its sweep reaches next, judged from how it moved since the last look.
    void LookAtBeams(Sight& s, const Frame& frame, float now) {
        std::map<const void*, Seen> seenNow;
        for (auto& ref : _beams) {
            auto* beam = ref.Get();
            if (!beam || !(beam->IsShooting() || beam->IsStopping())) continue;
            const Platform::Vector3 aim = frame.Local(beam->CurrentTargetPosition());
            if (aim.z < -2.0f || aim.z > 5.0f) continue;
            seenNow[beam] = {aim, now};
            Platform::Vector3 velocity(0.0f);
            if (auto before = _beamSeen.find(beam); before != _beamSeen.end() && now > before->second.time)
                velocity = (aim - before->second.local) / (now - before->second.time);
            for (float ahead : {0.0f, 0.3f, 0.6f, 0.9f}) {
                const Platform::Vector3 at = aim + velocity * ahead;
                for (int c = 0; c < c_cells; ++c) {
                    const float dx = at.x - static_cast<float>(c % 3 - 1) * 1.3333f, dy = at.y - (c < 3 ? 0.65f : -0.65f);
                    if (dx * dx + dy * dy < 1.0f) Threaten(s, c, now + ahead + 0.2f);
                }
            }
        }
        _beamSeen = std::move(seenNow);
    }

    // A shard lies still until it flies to the ship: where it lay at the last gathering is where
    // it lies.
    void LookAtShards(Sight& s, const Frame& frame) {
        for (auto& lying : _shards) {
            auto* shard = lying.shard.Get();
            if (!shard || shard->IsCollected() || shard->IsFlying() || !shard->GetSceneObject()->ActiveInHierarchy()) continue;
            const Platform::Vector3 local = frame.Local(lying.position);
            if (local.z < 0.0f || local.z > _o.lookAhead) continue;
            auto& nearest = s.shardAhead[static_cast<size_t>(CellAt(local.x, local.y))];
            nearest = std::min(nearest, local.z);
        }
    }

    // -- acting

    void Decide(const Sight& seen, float now) {
        if (_frame < _busyUntil) return;
        // Shot down: the revival screen offers a paid second chance; the player skips it.
        if (auto* revival = _revival.Get(); revival && revival->GetSceneObject()->ActiveInHierarchy()) {
            if (now >= _nextTap) {
                _w.Press("ReloadManager(Clone)/RevivalScreen/SkipButton");
                _nextTap = now + 0.5f;
            }
            return;
        }
        if (seen.story) {
            if (now >= _nextTap) {
                Tap({0.5f, 0.5f});
                _nextTap = now + 0.5f;
            }
            return;
        }
        auto* follower = Zephon::RailRuntime::MainFollower::Instance();
        if (!follower || !follower->Player()) return;
        // Where the ship is going is what the player last steered, not a look ago.
        const int cell = follower->Player()->GetPlayerData().TargetGridIndex();
        if (cell >= 0 && Dodge(seen, cell, now)) return;
        if (Shoot(seen, now)) return;
        if (TapDot(seen, now)) return;
        if (cell >= 0 && seen.targets.empty()) Collect(seen, cell, now);
    }

    static bool Neighbours(int a, int b) {
        const int ca = a % 3, cb = b % 3, ra = a / 3, rb = b / 3;
        return (ra == rb && std::abs(ca - cb) == 1) || (ca == cb && ra != rb);
    }

    bool Dodge(const Sight& seen, int cell, float now) {
        const float hit = seen.hitAt[static_cast<size_t>(cell)];
        if (hit == c_never || hit - now > 2.0f || now < seen.dodgeFrom[static_cast<size_t>(cell)]) return false;
        if (now < _nextSwipe) return true;
        int best = -1;
        float bestSafe = hit;
        for (int c = 0; c < c_cells; ++c) {
            if (!Neighbours(cell, c)) continue;
            const float safe = seen.hitAt[static_cast<size_t>(c)];
            if (safe > bestSafe + 0.05f || (best >= 0 && safe == bestSafe && seen.shardAhead[static_cast<size_t>(c)] <
                                                                                     seen.shardAhead[static_cast<size_t>(best)])) {
                best = c;
                bestSafe = safe;
            }
        }
        if (best < 0) return false;
        SwipeTo(cell, best, now);
        return true;
    }

    bool Shoot(const Sight& seen, float now) {
        if (seen.targets.empty() || now < _nextTap) return false;
        for (const auto& t : seen.targets) {
            auto target = t.target.lock();
            if (!target || !target->IsShown()) continue;
            if (t.shapes.empty() || target->IsShielded()) {
                // The hand follows the marker the eye has on it.
                if (!target->Position()) continue;
                auto* camera = Zephon::RailRuntime::MainFollower::Instance()->MainCamera();
                const Platform::Vector3 v = camera->WorldToViewportPoint(*target->Position());
                if (v.z <= 0.0f || v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f) continue;
                Tap({v.x, v.y});
                _nextTap = now + _o.tapInterval;
                return true;
            }
            size_t& drawn = _shapesDrawn[target.get()];
            if (drawn >= t.shapes.size()) continue;
            Draw(t.shapes[drawn++]);
            _nextTap = now + 0.3f;
            return true;
        }
        return false;
    }

    bool TapDot(const Sight& seen, float now) {
        if (seen.dots.empty() || now < _nextTap) return false;
        auto* camera = Zephon::RailRuntime::MainFollower::Instance()->MainCamera();
        for (const auto& ref : seen.dots) {
            // The hand follows the dot the eye has on it.
            auto* dot = ref.Get();
            if (!dot || !dot->HasDot() || !dot->Target()) continue;
            const Platform::Vector3 v = camera->WorldToViewportPoint(dot->Target()->GetTransform()->Position());
            if (v.z <= 0.0f || v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f) continue;
            Tap({v.x, v.y});
            _nextTap = now + _o.tapInterval;
            return true;
        }
        return false;
    }

    void Collect(const Sight& seen, int cell, float now) {
        if (now < _nextSwipe) return;
        int best = -1;
        float nearest = seen.shardAhead[static_cast<size_t>(cell)];
        for (int c = 0; c < c_cells; ++c) {
            const float d = seen.shardAhead[static_cast<size_t>(c)];
            if (d < nearest && seen.hitAt[static_cast<size_t>(c)] == c_never) {
                nearest = d;
                best = c;
            }
        }
        if (best < 0 || best == cell) return;
        // One step toward it: across first, then up or down.
        int step = cell;
        if (best % 3 != cell % 3) step = cell + (best % 3 > cell % 3 ? 1 : -1);
        else step = best;
        if (seen.hitAt[static_cast<size_t>(step)] != c_never) return;
        SwipeTo(cell, step, now);
    }

    // -- the finger

    // A generator of its own: the finger's shake must not change what the game draws at random.
    float Shake() { return (static_cast<float>(_random()) / static_cast<float>(std::mt19937::max()) * 2.0f - 1.0f) * _o.noisePixels; }
    Platform::Vector2 Noisy(Platform::Vector2 viewport) {
        return Platform::Testing::World::ViewportToScreen(viewport) + Platform::Vector2(Shake(), Shake());
    }

    // A finger pressed at the first point, dragged through the rest over the given seconds and
    // lifted at the last.
    void Gesture(const std::vector<Platform::Vector2>& corners, float seconds) {
        const int frames = std::max(1, static_cast<int>(seconds / _w.Clock().Step()));
        const auto path = FingerPath::Along(corners, frames, [this] { return Platform::Vector2(Shake(), Shake()); });
        _busyUntil = _frame + FingerPath::Queue(_w, path) + 1;
    }

    void Tap(Platform::Vector2 viewport) {
        auto& input = _w.Input();
        const int finger = input.FreeFingerId();
        input.TouchDown(Noisy(viewport), finger, 0);
        input.TouchUp(finger, 1);
        _busyUntil = _frame + 2;
        ++_taps;
    }

    void SwipeTo(int from, int to, float now) {
        Platform::Vector2 direction(static_cast<float>(to % 3 - from % 3), static_cast<float>(from / 3 - to / 3));
        const Platform::Vector2 start = Platform::Vector2(0.5f) - direction * 0.2f;
        Gesture({start, start + direction * 0.4f}, 0.08f);
        _nextSwipe = now + _o.swipeInterval;
        ++_swipes;
    }

    void Draw(ShapeKind shape) {
        using K = ShapeKind;
        std::vector<Platform::Vector2> corners;
        const Platform::Vector2 c(0.5f, 0.45f);
        switch (shape) {
            case K::HorizontalLine: corners = {{0.25f, 0.42f}, {0.75f, 0.43f}}; break;
            case K::VerticalLine: corners = {{0.5f, 0.75f}, {0.51f, 0.2f}}; break;
            case K::TriangleUp: corners = {{0.35f, 0.3f}, {0.5f, 0.65f}, {0.65f, 0.3f}, {0.35f, 0.3f}}; break;
            case K::TriangleDown: corners = {{0.35f, 0.65f}, {0.5f, 0.3f}, {0.65f, 0.65f}, {0.35f, 0.65f}}; break;
            case K::Circle:
                for (int i = 0; i <= 12; ++i) {
                    const float a = 6.2831853f * static_cast<float>(i) / 12.0f;
                    corners.emplace_back(c.x + 0.12f * std::cos(a), c.y + 0.12f * std::sin(a) * 16.0f / 9.0f);
                }
                break;
            default: corners = {{0.25f, 0.42f}, {0.75f, 0.43f}}; break;
        }
        Gesture(corners, shape == K::Circle ? 0.6f : 0.3f);
        ++_strokes;
    }

    struct Seen {
        Platform::Vector3 local;
        float time;
        int cell = -1;  // where it was last seen flying to
    };
    struct Pool {
        Platform::Ref<Platform::Transform> container;
        bool homing;
        bool warning;
    };

    Platform::Testing::World& _w;
    Options _o;
    std::mt19937 _random;
    std::deque<Sight> _sights;
    std::vector<Platform::Ref<Zephon::Logic::ActionZones::OffensiveAction::OffensiveActionZone>> _zones;
    std::vector<Platform::Ref<Zephon::Logic::Behaviours::MineBehaviour>> _mines;
    std::vector<Platform::Ref<Platform::Transform>> _blocks;
    struct Shard {
        Platform::Ref<Zephon::Logic::Behaviours::CollectibleToPlayer> shard;
        Platform::Vector3 position;
    };
    std::vector<Shard> _shards;
    std::vector<Pool> _pools;
    Platform::Ref<Zephon::Logic::Controllers::StoryController> _story;
    Platform::Ref<Zephon::MenuLogic::Store::RevivalScreen> _revival;
    std::vector<Platform::Ref<Zephon::Logic::Weapons::AntiPlayer::AntiPlayerBeamWeaponExecutor>> _beams;
    std::vector<Platform::Ref<Zephon::Logic::ActionZones::DynamicAction::DynamicActionTargetTrigger>> _dynamics;
    std::map<int, Seen> _seen;
    std::map<const void*, Seen> _beamSeen;
    std::map<const void*, size_t> _shapesDrawn;
    std::unordered_map<const std::type_info*, Kind> _kinds;
    float _refreshAt = 0.0f, _nextTap = 0.0f, _nextSwipe = 0.0f;
    long _frame = 0, _busyUntil = 0;
    int _taps = 0, _strokes = 0, _swipes = 0;
};

}  // namespace Autopilot
