/*
 * Turns random numbers into structures built of boxes. A shape configuration carries the limits
 * for three curves, the extrema creator draws points within such limits, the modulator makes boxes
 * from the curves, and a factory hangs the boxes under a transform as a scene object. The random
 * source travels through these classes as a shared pointer, so holders of the same pointer draw
 * from one sequence. The order of draws is therefore part of what a seed means.
 */
#pragma once
// Random greeble structures built of box primitives: a stepped block or a ring-shaped tube.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Material.h"

namespace Platform {
class SceneObject;
class Transform;
}  // namespace Platform

namespace Zephon::Logic::Behaviours::ProceduralScifi {

// Where the generator's numbers come from: both ends included for floats and whole numbers.
class IScifiRandom {
public:
    virtual ~IScifiRandom() = default;
    virtual float Range(float minInclusive, float maxInclusive) = 0;
    virtual int RangeInclusive(int minInclusive, int maxInclusive) = 0;
};

// The game's one generator.
class GlobalScifiRandom final : public IScifiRandom {
public:
    float Range(float minInclusive, float maxInclusive) override;
    int RangeInclusive(int minInclusive, int maxInclusive) override;
};

// A generator of its own, so that a seeded structure comes out the same whatever else drew numbers.
class SeededScifiRandom final : public IScifiRandom {
public:
    // The standard fixes the output of this engine for a given seed, so the raw sequence can be
    // repeated on another run.
    explicit SeededScifiRandom(uint32_t seed) : _engine(seed) {}
    float Range(float minInclusive, float maxInclusive) override;
    int RangeInclusive(int minInclusive, int maxInclusive) override;

private:
    // A draw advances this state. An extra draw in the middle of a build shifts every later
    // number, and existing seeds then give different structures.
    std::mt19937 _engine;
};

struct AxisExtrema {
    float Position = 0.0f;
    float Value = 0.0f;
    AxisExtrema() = default;
    AxisExtrema(float position, float value) : Position(position), Value(value) {}
    AxisExtrema Clamp(float start, float end) const;
};

struct AxisExtremaSegment {
    AxisExtrema Current;
    AxisExtrema Next;
    AxisExtremaSegment() = default;
    AxisExtremaSegment(AxisExtrema current, AxisExtrema next) : Current(current), Next(next) {}
    // The result is signed: positions 2 and 5 give 3, while a Next that lies before Current gives
    // a negative length.
    float Length() const { return Next.Position - Current.Position; }
};

struct Curve {
    std::vector<AxisExtrema> Extremas;
    Curve() = default;
    // The points are taken over as given, neither sorted nor checked here, so their order is up to
    // the caller.
    explicit Curve(std::vector<AxisExtrema> extremas) : Extremas(std::move(extremas)) {}
    std::vector<AxisExtremaSegment> GetSegments() const;
    std::vector<AxisExtremaSegment> GetSegmentsForRange(float start, float end) const;
};

struct ExtremaConfiguration {
    // Nothing here makes a minimum stay below its maximum. The distances default to 0, so a
    // configuration left unfilled falls under the refusal described at GenerateExtremas.
    float MinValue = 0.0f, MaxValue = 0.0f;
    float MinDistance = 0.0f, MaxDistance = 0.0f;
    float MinValueChange = 0.0f, MaxValueChange = 0.0f;
};

struct ShapeConfiguration {
    // The virtual destructor lets a derived configuration be deleted through this base.
    virtual ~ShapeConfiguration() = default;
    Platform::Vector3 Position{0.0f};
    Platform::Vector3 Size{1.0f};
    Platform::Quaternion Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    ExtremaConfiguration BaseConfiguration, XConfiguration, ZConfiguration;
    Platform::MaterialPtr Material;
};

// Being a ShapeConfiguration, a tube can be handed by reference to the modulator, which sees just
// the shared fields. A copy into the base type would cut off the four fields below.
struct TubeConfiguration : ShapeConfiguration {
    int LayerCount = 1;
    float TubeThickness = 1.0f;
    float CircleFillFactor = 1.0f;
    float OverlapFactor = 1.0f;
};

struct Cube {
    Platform::Vector3 Center{0.0f};
    Platform::Vector3 Size{0.0f};
};

template <class TShapeConfiguration> struct RandomScifiObject {
    TShapeConfiguration ShapeConfiguration;
    // A plain pointer that this struct does not free. The receiver has to place the object in the
    // scene or destroy it.
    Platform::SceneObject* Result = nullptr;
    RandomScifiObject(TShapeConfiguration shapeConfiguration, Platform::SceneObject* result)
        : ShapeConfiguration(std::move(shapeConfiguration)), Result(result) {}
};

class RandomExtremaCreator {
public:
    // The default argument is evaluated anew for each call that omits it. Copies of a creator
    // share the pointer, so they continue one sequence instead of repeating it.
    explicit RandomExtremaCreator(std::shared_ptr<IScifiRandom> random = std::make_shared<GlobalScifiRandom>());
    // A configuration whose distances cannot reach 1 would never end: it is refused with a
    // log line (nothing is returned).
    std::optional<std::vector<AxisExtrema>> GenerateExtremas(const ExtremaConfiguration& config) const;
    static bool IsUsable(const ExtremaConfiguration& config);
    // A const creator still hands out a mutable generator, which is how const methods such as
    // GenerateExtremas can draw. The pointer must not be null.
    IScifiRandom& Random() const { return *_random; }

private:
    std::shared_ptr<IScifiRandom> _random;
};

class CubeModulator {
public:
    explicit CubeModulator(RandomExtremaCreator randomExtremaCreator) : _randomExtremaCreator(std::move(randomExtremaCreator)) {}
    // Empty when a configuration is refused.
    std::vector<Cube> CreateModulatedCubes(const ShapeConfiguration& cubeConfiguration) const;
    // The boxes of three given curves.
    static std::vector<Cube> ModulatedCubes(const Curve& base, const Curve& x, const Curve& z);

private:
    RandomExtremaCreator _randomExtremaCreator;
};

class ProceduralScifiCubeFactory {
public:
    explicit ProceduralScifiCubeFactory(std::shared_ptr<CubeModulator> cubeModulator) : _cubeModulator(std::move(cubeModulator)) {}
    Platform::SceneObject* Create(const ShapeConfiguration& cubeConfiguration) const;
    // Static, so boxes from the static ModulatedCubes can be rendered without a factory or a
    // random source.
    static void RenderCubePart(const std::vector<Cube>& cubes, Platform::Transform* parent, bool upsideDown,
                               const Platform::MaterialPtr& material);

private:
    std::shared_ptr<CubeModulator> _cubeModulator;
};

class ProceduralScifiTubeFactory {
public:
    explicit ProceduralScifiTubeFactory(std::shared_ptr<CubeModulator> cubeModulator) : _cubeModulator(std::move(cubeModulator)) {}
    Platform::SceneObject* Create(const TubeConfiguration& tubeConfiguration) const;
    // An empty box list gives an empty part.
    static void RenderTube(const std::vector<Cube>& cubes, Platform::Transform* parent, bool invert, int layerIndex,
                           const TubeConfiguration& configuration);

private:
    std::shared_ptr<CubeModulator> _cubeModulator;
};

class RandomScifiObjectCreator {
public:
    explicit RandomScifiObjectCreator(Platform::MaterialPtr material,
                                      std::shared_ptr<IScifiRandom> random = std::make_shared<GlobalScifiRandom>());
    RandomScifiObject<ShapeConfiguration> CreateRandomCube();
    RandomScifiObject<TubeConfiguration> CreateRandomTube();

private:
    // Pass a seeded generator here to get repeatable shapes. Successive objects from one creator
    // continue its sequence, so the second differs from what a fresh creator would make first.
    std::shared_ptr<IScifiRandom> _random;
    Platform::MaterialPtr _material;
    std::shared_ptr<ProceduralScifiCubeFactory> _proceduralScifiCubeFactory;
    std::shared_ptr<ProceduralScifiTubeFactory> _proceduralScifiTubeFactory;
};

}  // namespace Zephon::Logic::Behaviours::ProceduralScifi
