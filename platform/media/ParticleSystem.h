#pragma once
#include "platform/core/EnumNames.h"
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/math/WorldBounds.h"

namespace Platform {

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemShapeType { Sphere, Hemisphere, Cone, Box, Edge };
enum class ParticleSystemGradientMode { Color, TwoColors };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

// A colour that is constant or, per particle, random between two.
struct MinMaxGradient {
    ParticleSystemGradientMode mode = ParticleSystemGradientMode::Color;
    Color colorMin = Color::White();
    Color colorMax = Color::White();
    Color color() const { return colorMax; }
    void SetColor(const Color& c) {
        mode = ParticleSystemGradientMode::Color;
        colorMin = colorMax = c;
    }
    void SetColors(const Color& a, const Color& b) {
        mode = ParticleSystemGradientMode::TwoColors;
        colorMin = a;
        colorMax = b;
    }
    void Fields(FieldVisitor& v);
};

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 30;
    void Fields(FieldVisitor& v);
};

// One particle as GetParticles and SetParticles hand them over; positions are in the
// simulation space (the system's own space for Local, world space for World).
struct Particle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    Color startColor = Color::White();
    float startSize = 1;
    float startLifetime = 1;
    float remainingLifetime = 1;
};

// A deterministic particle simulation: every system has its own generator, seeded from
// Platform::Random when it is made (or by SetRandomSeed), so the same seed and the same steps
// give the same particles. It advances in the media phase with scaled time.
class ParticleSystem : public Behaviour {
public:
    static constexpr int MaxParticlesLimit = 100000;
    static constexpr float Gravity = -9.81f;

    struct MainModule {
        float duration = 5;
        bool loop = true;
        float startDelay = 0;
        float startLifetime = 5;
        float startSpeed = 5;
        float startSize = 1;
        MinMaxGradient startColor;
        float gravityModifier = 0;
        float simulationSpeed = 1;
        int maxParticles = 1000;
        bool playOnAwake = true;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        void Fields(FieldVisitor& v);
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;
        std::vector<ParticleBurst> bursts;
        void Fields(FieldVisitor& v);
    };
    struct ShapeModule {
        bool enabled = true;
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float radius = 1;
        float angle = 25;          // cone spread, degrees
        Vector3 scale{1.0f};       // box size
        void Fields(FieldVisitor& v);
    };

    ParticleSystem();
    ~ParticleSystem() override;

    MainModule& Main() { return _main; }
    const MainModule& Main() const { return _main; }
    EmissionModule& Emission() { return _emission; }
    ShapeModule& Shape() { return _shape; }

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits count particles now, playing or not (as many as fit under the maximum).
    void Emit(int count);
    // Advances by seconds of the system's own time (before the simulation speed).
    void Simulate(float seconds, bool withChildren = true);
    bool IsPlaying() const { return _playing && !_paused; }
    bool IsPaused() const { return _paused; }
    bool IsEmitting() const { return _playing && !_paused && !_stopping; }
    bool IsStopped() const { return !_playing && !_paused; }
    // Playing, or particles remain, here or (withChildren) in any system below.
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const { return int(_particles.size()); }
    float SystemTime() const { return _time; }  // "time": seconds since Play

    // Copies the live particles into out (resized to fit); returns how many.
    int GetParticles(std::vector<Particle>& out) const;
    // Replaces the live particles with the first count (all by default); those with no
    // lifetime left disappear.
    void SetParticles(const std::vector<Particle>& particles, int count = -1);
    const std::vector<Particle>& Particles() const { return _particles; }
    // World-space box around the live particles, none while there are none.
    std::optional<Bounds> LiveBounds() const;

    uint32_t RandomSeed() const { return _seed; }
    void SetRandomSeed(uint32_t seed);

    void Fields(FieldVisitor& v) override;
    void OnAfterDeserialize() override;
    void OnEnable() override;
    void OnDisable() override;

    // Media side: every enabled system, stepped by the media phase.
    static const std::vector<ParticleSystem*>& Enabled();
    static void AdvanceAll();

private:
    void Step(float dt);
    void EmitOne();
    float Next01();
    void Validate();
    template <class F> void ForSelfAndChildren(bool withChildren, F&& f);

    MainModule _main;
    EmissionModule _emission;
    ShapeModule _shape;
    std::vector<Particle> _particles;
    uint32_t _seed = 0;
    uint64_t _rng = 0;
    float _time = 0;      // since Play, in simulated seconds
    float _emitCarry = 0; // fractional particles owed by the rate
    bool _playing = false;
    bool _paused = false;
    bool _stopping = false;  // stopped emitting; particles live out
};

}  // namespace Platform

VELKORIA_ENUM_NAMES(Platform::ParticleSystemSimulationSpace, {Platform::ParticleSystemSimulationSpace::Local, "Local"},
                    {Platform::ParticleSystemSimulationSpace::World, "World"});
VELKORIA_ENUM_NAMES(Platform::ParticleSystemShapeType, {Platform::ParticleSystemShapeType::Sphere, "Sphere"},
                    {Platform::ParticleSystemShapeType::Hemisphere, "Hemisphere"},
                    {Platform::ParticleSystemShapeType::Cone, "Cone"}, {Platform::ParticleSystemShapeType::Box, "Box"},
                    {Platform::ParticleSystemShapeType::Edge, "Edge"});
VELKORIA_ENUM_NAMES(Platform::ParticleSystemGradientMode, {Platform::ParticleSystemGradientMode::Color, "Color"},
                    {Platform::ParticleSystemGradientMode::TwoColors, "TwoColors"});
