/*
 * Simulates particles in system memory. Enabled systems register in one shared list, which
 * AdvanceAll walks, calling Step on those that are playing and not paused. Step ages, moves and
 * compacts the live particles first, then works out how many new ones the rate and the bursts owe;
 * Emit caps that number and EmitOne builds each particle from the system's own random stream.
 * Play, Stop and Pause mostly set flags that the stepping code reads later, so their effect on
 * emission shows at the next step.
 */
#include "platform/media/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Random.h"
#include "platform/media/MediaPhase.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

VELKORIA_COMPONENT(Platform::ParticleSystem);

namespace Platform {

namespace {
// Built on first use, so it is ready whatever the order of static initialisation. The pointers are
// not owned; OnDisable and the destructor take them out.
std::vector<ParticleSystem*>& Systems() {
    static std::vector<ParticleSystem*> list;
    return list;
}

// Adding an odd constant walks the state through all 2^64 values before it repeats, so any seed
// works, zero included. The shifts and multiplications scramble only the returned copy.
uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A finite value within [lo, hi]; NaN becomes the fallback.
float Sane(float v, float lo, float hi, float fallback) { return std::isnan(v) ? fallback : std::clamp(v, lo, hi); }
}  // namespace

void MinMaxGradient::Fields(FieldVisitor& v) {
    v("mode", mode);
    v("colorMin", colorMin);
    v("colorMax", colorMax);
}

void ParticleBurst::Fields(FieldVisitor& v) {
    v("time", time);
    v("count", count);
}

void ParticleSystem::MainModule::Fields(FieldVisitor& v) {
    v("duration", duration);
    v("loop", loop);
    v("startDelay", startDelay);
    v("startLifetime", startLifetime);
    v("startSpeed", startSpeed);
    v("startSize", startSize);
    v("startColor", startColor);
    v("gravityModifier", gravityModifier);
    v("simulationSpeed", simulationSpeed);
    v("maxParticles", maxParticles);
    v("playOnAwake", playOnAwake);
    v("simulationSpace", simulationSpace);
}

void ParticleSystem::EmissionModule::Fields(FieldVisitor& v) {
    v("enabled", enabled);
    v("rateOverTime", rateOverTime);
    v("bursts", bursts);
}

void ParticleSystem::ShapeModule::Fields(FieldVisitor& v) {
    v("enabled", enabled);
    v("shapeType", shapeType);
    v("radius", radius);
    v("angle", angle);
    v("scale", scale);
}

// Takes one draw from the shared Random engine, so the order in which systems are built decides
// their seeds until SetRandomSeed is called.
ParticleSystem::ParticleSystem() { SetRandomSeed(uint32_t(Random::Engine()())); }

// Keeps a dead pointer out of the list that AdvanceAll walks; does nothing if OnDisable has
// already removed it.
ParticleSystem::~ParticleSystem() { Media::Unlist(Systems(), this); }

const std::vector<ParticleSystem*>& ParticleSystem::Enabled() { return Systems(); }

// Restarts the random stream from its beginning and leaves live particles as they are.
void ParticleSystem::SetRandomSeed(uint32_t seed) {
    _seed = seed;
    _rng = seed;
}

// Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and rounding
// can't lift it to 1.
float ParticleSystem::Next01() { return float(SplitMix(_rng) >> 40) / float(1 << 24); }

void ParticleSystem::Fields(FieldVisitor& v) {
    v("main", _main);
    v("emission", _emission);
    v("shape", _shape);
}

// Infinities and out-of-range numbers go to the nearest bound, while NaN takes the last argument
// of Sane, which matches the field's default. Only maxParticles logs a warning.
void ParticleSystem::Validate() {
    // Content written by hand (or a broken tool) is clamped to what a frame can afford.
    auto& m = _main;
    if (m.maxParticles < 0 || m.maxParticles > MaxParticlesLimit) {
        int clamped = std::clamp(m.maxParticles, 0, MaxParticlesLimit);
        Debug::LogWarning(GetSceneObject()->GetTransform()->Name() + ": ParticleSystem maxParticles " +
                              std::to_string(m.maxParticles) + " clamped to " + std::to_string(clamped),
                          this);
        m.maxParticles = clamped;
    }
    // The lower bound must stay above zero because Step divides by the duration to number the
    // cycles of a looping system.
    m.duration = Sane(m.duration, 0.05f, 100000.0f, 5.0f);
    m.startDelay = Sane(m.startDelay, 0.0f, 100000.0f, 0.0f);
    m.startLifetime = Sane(m.startLifetime, 0.0f, 100000.0f, 5.0f);
    m.startSpeed = Sane(m.startSpeed, -100000.0f, 100000.0f, 5.0f);
    m.startSize = Sane(m.startSize, 0.0f, 100000.0f, 1.0f);
    m.gravityModifier = Sane(m.gravityModifier, -1000.0f, 1000.0f, 0.0f);
    m.simulationSpeed = Sane(m.simulationSpeed, 0.0f, 100.0f, 1.0f);
    _emission.rateOverTime = Sane(_emission.rateOverTime, 0.0f, 1e6f, 10.0f);
    for (auto& b : _emission.bursts) {
        b.time = Sane(b.time, 0.0f, 100000.0f, 0.0f);
        b.count = std::clamp(b.count, 0, MaxParticlesLimit);
    }
    _shape.radius = Sane(_shape.radius, 0.0f, 100000.0f, 1.0f);
    _shape.angle = Sane(_shape.angle, 0.0f, 90.0f, 25.0f);
    for (int i = 0; i < 3; ++i) _shape.scale[i] = Sane(_shape.scale[i], 0.0f, 100000.0f, 1.0f);
}

void ParticleSystem::OnAfterDeserialize() { Validate(); }

// Plays on each enabling, not just the first, since OnDisable has left the system stopped and
// empty. Children are left out, as they get their own OnEnable.
void ParticleSystem::OnEnable() {
    Media::Enlist(Systems(), this);
    if (_main.playOnAwake) Play(false);
}

// As pooled effects expect: an effect put away is over, and plays afresh when it comes back.
void ParticleSystem::OnDisable() {
    Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    Media::Unlist(Systems(), this);
}

// With children, f goes to whatever the component search returns; this system gets no separate
// call.
template <class F> void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* p : GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}

// A paused system only resumes, with its clock and any pending stop intact. One that is still
// emitting is left alone. A stopped or stopping one restarts at time zero, and particles still
// living out their time stay. The random stream is not rewound, so a replay differs from the first
// run unless SetRandomSeed comes before it.
void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        if (p._paused) {
            p._paused = false;
            return;
        }
        if (p._playing && !p._stopping) return;
        p._playing = true;
        p._stopping = false;
        p._time = 0;
        p._emitCarry = 0;
        p._particles.reserve(size_t(p._main.maxParticles));
    });
}

// With StopEmitting the particles live out and Step drops the playing flag once the last is gone;
// with none left the system stops at once. The pause must be lifted too, because AdvanceAll skips
// paused systems and the remaining particles would never age.
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& p) {
        p._paused = false;
        p._stopping = true;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear || p._particles.empty()) {
            p._particles.clear();
            p._playing = false;
            p._stopping = false;
        }
    });
}

// Only a playing system can be paused, which keeps the rule that _paused implies _playing; Play
// relies on it when it resumes by clearing one flag.
void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        if (p._playing) p._paused = true;
    });
}

// Flags and clock stay, so a playing system goes on emitting.
void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p._particles.clear(); });
}

// A system that is emitting or paused counts as alive even with no particles; one that is stopping
// counts only while particles remain.
bool ParticleSystem::IsAlive(bool withChildren) const {
    auto alive = [](const ParticleSystem& p) { return (p._playing && !p._stopping) || !p._particles.empty(); };
    if (!withChildren) return alive(*this);
    for (ParticleSystem* p : GetComponentsInChildren<ParticleSystem>(true))
        if (alive(*p)) return true;
    return false;
}

// With a maximum of 1000 and 990 alive, Emit(50) makes 10; a negative count makes none.
void ParticleSystem::Emit(int count) {
    count = std::clamp(count, 0, _main.maxParticles - int(_particles.size()));
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // Every particle takes the same number of draws, whatever its shape, so that changing one
    // setting does not reshuffle the rest of the stream.
    const float u = Next01(), v = Next01(), w = Next01(), c = Next01();
    // The default start, at the origin and heading along +z, holds when the shape is disabled; Box
    // keeps the heading too.
    Vector3 pos{0.0f}, dir{0.0f, 0.0f, 1.0f};
    if (_shape.enabled) {
        const float r = _shape.radius;
        const float phi = 2.0f * Math::PI * v;
        switch (_shape.shapeType) {
            case ParticleSystemShapeType::Sphere:
            case ParticleSystemShapeType::Hemisphere: {
                // Drawing the cosine evenly, rather than the angle, spreads directions evenly over
                // the sphere instead of crowding them at the poles.
                float cosT = 2.0f * u - 1.0f;
                if (_shape.shapeType == ParticleSystemShapeType::Hemisphere) cosT = u;  // the +z half
                // The max keeps a rounding error just below zero from turning the square root into
                // NaN.
                float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
                dir = Vector3(sinT * std::cos(phi), sinT * std::sin(phi), cosT);
                // The cube root fills the volume evenly: w = 0.125 lands at half the radius, and
                // that inner ball holds an eighth of the volume.
                pos = dir * (r * std::cbrt(w));
                break;
            }
            case ParticleSystemShapeType::Cone: {
                float d = std::sqrt(u);  // uniform over the base disc
                Vector2 p(d * std::cos(phi), d * std::sin(phi));
                // Particles lean outward in step with their distance from the axis: the centre
                // goes straight along +z and the rim leans by the full angle. At 25 degrees, one
                // halfway out leans about 13.
                float spread = std::sin(_shape.angle * Math::Deg2Rad);
                dir = glm::normalize(Vector3(p.x * spread, p.y * spread, std::cos(_shape.angle * Math::Deg2Rad)));
                pos = Vector3(p.x * r, p.y * r, 0.0f);
                break;
            }
            case ParticleSystemShapeType::Box:
                // Subtracting a half centres the box on the origin, so a scale of 4 spans -2 to 2
                // on that axis.
                pos = (Vector3(u, v, w) - 0.5f) * _shape.scale;
                break;
            case ParticleSystemShapeType::Edge:
                pos = Vector3((2.0f * u - 1.0f) * r, 0.0f, 0.0f);
                dir = Vector3(0.0f, 1.0f, 0.0f);
                break;
        }
    }
    Particle p;
    p.position = pos;
    p.velocity = dir * _main.startSpeed;
    const MinMaxGradient& g = _main.startColor;
    p.startColor = g.mode == ParticleSystemGradientMode::TwoColors ? Color::Lerp(g.colorMin, g.colorMax, c) : g.colorMax;
    p.startSize = _main.startSize;
    p.startLifetime = p.remainingLifetime = _main.startLifetime;
    // World particles are converted once, at birth, so later moves of the transform don't drag
    // them along. Local ones stay in the system's space.
    if (_main.simulationSpace == ParticleSystemSimulationSpace::World) {
        const Transform* t = GetTransform();
        p.position = t->TransformPoint(p.position);
        p.velocity = t->TransformDirection(p.velocity);
    }
    _particles.push_back(p);
}

// Takes the whole time as one step, so particles born in it keep their full lifetime however long
// it is. A stopped system is started first, and the system is left playing and unpaused.
// Play(false) is enough because the walk already visits the children.
void ParticleSystem::Simulate(float seconds, bool withChildren) {
    ForSelfAndChildren(withChildren, [seconds](ParticleSystem& p) {
        if (!p._playing) p.Play(false);
        p._paused = false;
        p.Step(seconds);
    });
}

// New particles come after the ageing loop, so they keep their birth position and full lifetime
// until the next step. Zero, negative and non-finite times change nothing, not even the clock.
void ParticleSystem::Step(float rawDt) {
    if (!std::isfinite(rawDt) || rawDt <= 0) return;
    const float dt = rawDt * _main.simulationSpeed;
    if (dt <= 0) return;
    // Live particles age and move.
    const Vector3 g(0.0f, Gravity * _main.gravityModifier * dt, 0.0f);
    // Survivors slide forward over the dead in order: if index 1 of four dies, 2 moves to 1, 3
    // moves to 2 and w ends at 3.
    size_t w = 0;
    for (size_t r = 0; r < _particles.size(); ++r) {
        Particle& p = _particles[r];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0) continue;
        // Velocity changes before position, so gravity already counts in the step that applies it.
        p.velocity += g;
        p.position += p.velocity * dt;
        if (w != r) _particles[w] = p;
        ++w;
    }
    _particles.resize(w);
    // New particles, by rate and by bursts, within the emitting part of each cycle.
    if (_playing && !_stopping && _emission.enabled) {
        const float before = _time, after = _time + dt;
        const float d = _main.duration, start = _main.startDelay;
        float emitting = 0;  // seconds of this step inside an emitting stretch
        if (after > start) {
            // Without looping, a delay of 1 and a duration of 5 end emission at 6, so a step from
            // 5.9 to 6.1 counts only 0.1 seconds.
            float from = std::max(before, start);
            float to = _main.loop ? after : std::min(after, start + d);
            emitting = std::max(0.0f, to - from);
        }
        // Fractions add up across steps: rate 10 at 0.016 seconds owes 0.16 a step, so the seventh
        // step reaches 1.12, emits one and keeps 0.12.
        _emitCarry += _emission.rateOverTime * emitting;
        const int room = _main.maxParticles - int(_particles.size());
        // Capped before the conversion, so a huge debt can't overflow the int.
        int byRate = int(std::min(_emitCarry, float(MaxParticlesLimit)));
        _emitCarry -= float(byRate);
        if (_emitCarry > 1.0f) _emitCarry = 0;  // owed beyond the cap is forgiven
        // What doesn't fit is lost, not owed, since the carry has already paid for all of byRate;
        // a full system does not release a flood once room appears.
        int count = std::min(byRate, room);
        if (after > start) {
            // Cycles whose burst times fall in (before, after]; a step spans at most a few.
            // A burst at the very start of the cycle belongs to the step that begins it.
            float from = before <= start ? -1.0f : before - start, to = after - start;
            // With duration 5 and no delay, a step from 4.9 to 5.1 covers cycles 0 and 1. A burst
            // at time 0 is tried at 0, which is past, and at 5, which fires.
            int firstCycle = _main.loop ? int(std::floor(std::max(0.0f, from) / d)) : 0;
            int lastCycle = _main.loop ? int(std::floor(to / d)) : 0;
            // Bounds the work of a very long step to five cycles.
            lastCycle = std::min(lastCycle, firstCycle + 4);
            for (int cycle = firstCycle; cycle <= lastCycle; ++cycle)
                for (const auto& b : _emission.bursts) {
                    float at = float(cycle) * d + b.time;
                    // The range leaves out its start and includes its end, so a burst on the
                    // border of two steps fires once. Burst times beyond the duration do not fire.
                    if (b.time <= d && at > from && at <= to) count += b.count;
                }
        }
        // Bursts were added after the cut to room, so Emit has to cap the total again.
        Emit(count);
    }
    _time += dt;
    // A system that doesn't loop ends itself here, and the block below finishes the stop once its
    // particles are gone.
    if (!_main.loop && _time >= _main.startDelay + _main.duration) _stopping = true;
    if (_stopping && _particles.empty()) {
        _playing = false;
        _stopping = false;
    }
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out.assign(_particles.begin(), _particles.end());
    return int(out.size());
}

// A negative count means all. The cut to count and maximum comes before the dead are dropped, so a
// count of 3 with one dead among them stores two.
void ParticleSystem::SetParticles(const std::vector<Particle>& particles, int count) {
    size_t n = count < 0 ? particles.size() : std::min(particles.size(), size_t(count));
    n = std::min(n, size_t(_main.maxParticles));
    _particles.clear();
    for (size_t i = 0; i < n; ++i)
        if (particles[i].remainingLifetime > 0) _particles.push_back(particles[i]);
}

// Systems that aren't playing are skipped, so particles made by Emit on a stopped system stay
// frozen until it plays or is simulated.
void ParticleSystem::AdvanceAll() {
    const float dt = Time::DeltaTime();
    auto& list = Systems();
    for (size_t i = 0; i < list.size(); ++i) {
        ParticleSystem* p = list[i];
        if (p->IsActiveAndEnabled() && p->_playing && !p->_paused) p->Step(dt);
    }
}

// Boxes the particle centres, then widens the box by the largest startSize to allow for their
// extent. It starts from the first particle because a default box would also take in wherever that
// box lies.
std::optional<Bounds> ParticleSystem::LiveBounds() const {
    if (_particles.empty()) return std::nullopt;
    const bool world = Main().simulationSpace == ParticleSystemSimulationSpace::World;
    const Transform* t = GetTransform();
    Bounds b;
    bool first = true;
    for (const Particle& p : _particles) {
        Vector3 at = world ? p.position : t->TransformPoint(p.position);
        if (first) b = Bounds(at, Vector3(0.0f));
        else b.Encapsulate(at);
        first = false;
    }
    float biggest = 0;
    for (const Particle& p : _particles) biggest = std::max(biggest, p.startSize);
    b.Expand(biggest);
    return b;
}

}  // namespace Platform
