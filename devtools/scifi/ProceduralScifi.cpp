/*
 * Builds random objects out of many scaled cubes. RandomExtremaCreator draws stepped curves,
 * CubeModulator combines a base, an x and a z curve into a list of boxes, and the two factories
 * place those boxes either as a block or bent around a ring. RandomScifiObjectCreator draws the
 * settings and hands them to a factory. It shares one random source with the curve generator, so
 * with a seeded source the order and number of draws decide the result, and moving or adding a
 * draw changes everything after it.
 */
#include "devtools/scifi/ProceduralScifi.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Random.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"

namespace Zephon::Logic::Behaviours::ProceduralScifi {

using Platform::Vector3;

float GlobalScifiRandom::Range(float minInclusive, float maxInclusive) { return Platform::Random::Range(minInclusive, maxInclusive); }
// The platform's whole-number range leaves its upper end out.
int GlobalScifiRandom::RangeInclusive(int minInclusive, int maxInclusive) {
    // A range of 2 to 4 is passed on as 2 and 5. maxInclusive has to be below the largest int, or
    // the sum overflows.
    return Platform::Random::Range(minInclusive, maxInclusive + 1);
}

float SeededScifiRandom::Range(float minInclusive, float maxInclusive) {
    // Equal, reversed or NaN bounds return the lower argument without touching the engine, so such
    // a call does not advance the seeded sequence.
    if (!(maxInclusive > minInclusive)) return minInclusive;
    // The standard distribution leaves its upper bound out; moving that bound to the next float
    // makes maxInclusive itself possible.
    return std::uniform_real_distribution<float>(minInclusive, std::nextafter(maxInclusive, INFINITY))(_engine);
}
int SeededScifiRandom::RangeInclusive(int minInclusive, int maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxInclusive)(_engine);
}

// Only the position is moved into the range; the value stays. start must not be greater than end,
// as std::clamp requires.
AxisExtrema AxisExtrema::Clamp(float start, float end) const { return {std::clamp(Position, start, end), Value}; }

std::vector<AxisExtremaSegment> Curve::GetSegments() const {
    std::vector<AxisExtremaSegment> out;
    // The last pair is left out because a generated curve ends with a point at or past 1 followed
    // by the closing point at 1, which would run backwards. Positions 0, 0.4, 0.9, 1.2, 1 give
    // three segments, the last from 0.9 to 1.2. Fewer than three points give none.
    for (size_t i = 0; i + 2 < Extremas.size(); ++i) out.emplace_back(Extremas[i], Extremas[i + 1]);
    return out;
}

// Cuts the curve to the range, where each point's value holds until the next point. With values
// 0.5 at 0.4 and 0.8 at 0.9, and a next point at 1.2, the range 0.5 to 1 gives 0.5 to 0.9 with
// value 0.5, then 0.9 to 1 with value 0.8.
std::vector<AxisExtremaSegment> Curve::GetSegmentsForRange(float start, float end) const {
    std::vector<AxisExtremaSegment> out;
    const size_t n = Extremas.size();
    size_t startIndex = 0;
    while (startIndex < n && Extremas[startIndex].Position < start) ++startIndex;
    if (startIndex == n) {
        // The curve has no point at or after start, so the whole range gets value zero, which
        // ModulatedCubes skips.
        out.emplace_back(AxisExtrema(start, 0.0f), AxisExtrema(end, 0.0f));
        return out;
    }
    size_t endIndex = startIndex;
    while (endIndex < n && Extremas[endIndex].Position < end) ++endIndex;
    if (endIndex == n) endIndex = n - 1;
    if (start < Extremas[startIndex].Position) {
        const float before = startIndex == 0 ? 0.0f : Extremas[startIndex - 1].Value;
        // The clamp matters when the whole range lies between two points: this piece then ends at
        // end, and the loop below adds nothing.
        out.emplace_back(AxisExtrema(start, before), Extremas[startIndex].Clamp(start, end));
    }
    for (size_t i = startIndex; i < endIndex; ++i)
        out.emplace_back(Extremas[i].Clamp(start, end), Extremas[i + 1].Clamp(start, end));
    if (end > Extremas[endIndex].Position) {
        const float w = Extremas[endIndex].Value;
        out.emplace_back(AxisExtrema(end, w), AxisExtrema(end, w));
    }
    return out;
}

RandomExtremaCreator::RandomExtremaCreator(std::shared_ptr<IScifiRandom> random) : _random(std::move(random)) {}

bool RandomExtremaCreator::IsUsable(const ExtremaConfiguration& c) {
    // GenerateExtremas loops until the distance reaches 1, so a step of zero or less might never
    // get there. NaN fails the comparisons as well.
    return c.MinDistance > 0.0f && c.MaxDistance > 0.0f && std::isfinite(c.MinDistance) && std::isfinite(c.MaxDistance);
}

std::optional<std::vector<AxisExtrema>> RandomExtremaCreator::GenerateExtremas(const ExtremaConfiguration& config) const {
    if (!IsUsable(config)) {
        Platform::Debug::LogError("Extrema configuration refused: its distances must be positive");
        return std::nullopt;
    }
    std::vector<AxisExtrema> out;
    // The first point has value zero, so the segment that starts here yields no cubes.
    out.emplace_back(0.0f, 0.0f);
    float distance = 0.0f, value = 0.0f;
    do {
        distance += _random->Range(config.MinDistance, config.MaxDistance);
        const float change = _random->Range(config.MinValueChange, config.MaxValueChange);
        // The chance to rise is greatest in the middle and drops toward both ends, so curves tend
        // to bulge there. At distance 0.5 the threshold is 0 and a rise is nearly certain; at 0.1
        // it is 0.8, leaving about one in five; past 1 the value falls.
        const bool rising = _random->Range(0.0f, 1.0f) > std::abs(0.5f - distance) * 2.0f;
        value += rising ? change : -change;
        // std::clamp needs ordered bounds, so a MaxValue below MinValue is raised to MinValue.
        value = std::clamp(value, config.MinValue, std::max(config.MinValue, config.MaxValue));
        out.emplace_back(distance, value);
    } while (distance < 1.0f);
    out.emplace_back(1.0f, 0.0f);
    return out;
}

// A base segment gives a stretch along x, and its value is the depth available along z. The x
// curve is cut to that stretch and the z curve to that depth, and every pair of positive pieces
// makes one box.
std::vector<Cube> CubeModulator::ModulatedCubes(const Curve& base, const Curve& x, const Curve& z) {
    std::vector<Cube> cubes;
    for (const auto& b : base.GetSegments()) {
        if (!(b.Current.Value > 0.0f)) continue;
        std::vector<AxisExtremaSegment> xs, zs;
        for (const auto& s : x.GetSegmentsForRange(b.Current.Position, b.Next.Position))
            if (s.Current.Value > 0.0f) xs.push_back(s);
        for (const auto& t : z.GetSegmentsForRange(0.0f, b.Current.Value))
            if (t.Current.Value > 0.0f) zs.push_back(t);
        for (const auto& s : xs)
            for (const auto& t : zs) {
                // The box stands on y = 0, hence the centre at half the height. An x piece from
                // 0.2 of length 0.4 and value 0.5, with a z piece from 0.1 of length 0.2 and value
                // 0.8, gives height 0.4 and centre (0.4, 0.2, 0.2).
                const float height = s.Current.Value * t.Current.Value;
                cubes.push_back({Vector3(s.Current.Position + s.Length() / 2.0f, height / 2.0f,
                                         t.Current.Position + t.Length() / 2.0f),
                                 Vector3(s.Length(), height, t.Length())});
            }
    }
    return cubes;
}

// The curves are drawn in the order base, x, z. A refused configuration gives an empty list, and
// the factories then still create their object, only without cubes.
std::vector<Cube> CubeModulator::CreateModulatedCubes(const ShapeConfiguration& c) const {
    auto base = _randomExtremaCreator.GenerateExtremas(c.BaseConfiguration);
    if (!base) return {};
    auto x = _randomExtremaCreator.GenerateExtremas(c.XConfiguration);
    if (!x) return {};
    auto z = _randomExtremaCreator.GenerateExtremas(c.ZConfiguration);
    if (!z) return {};
    return ModulatedCubes(Curve(std::move(*base)), Curve(std::move(*x)), Curve(std::move(*z)));
}

namespace {
Platform::SceneObject* CubePrimitive(Platform::Transform* parent, const Platform::MaterialPtr& material) {
    Platform::SceneObject* o = Platform::SceneObject::Create("Cube", parent);
    o->AddComponent<Platform::MeshSource>()->SetSharedMesh(Platform::Primitives::Get(Platform::PrimitiveType::Cube));
    o->AddComponent<Platform::MeshRenderer>()->SetSharedMaterial(material);
    return o;
}
}  // namespace

Platform::SceneObject* ProceduralScifiCubeFactory::Create(const ShapeConfiguration& c) const {
    Platform::SceneObject* o = Platform::SceneObject::Create("SpaceCube");
    o->GetTransform()->SetRotation(Platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    const auto a = _cubeModulator->CreateModulatedCubes(c);
    // A second, separately drawn shape, so the lower half is not a mirror image of the upper one.
    const auto b = _cubeModulator->CreateModulatedCubes(c);
    RenderCubePart(a, o->GetTransform(), false, c.Material);
    RenderCubePart(b, o->GetTransform(), true, c.Material);
    o->GetTransform()->SetPosition(c.Position);
    o->GetTransform()->SetLocalScale(c.Size);
    o->GetTransform()->SetRotation(c.Rotation);
    return o;
}

void ProceduralScifiCubeFactory::RenderCubePart(const std::vector<Cube>& cubes, Platform::Transform* parent, bool upsideDown,
                                                const Platform::MaterialPtr& material) {
    Platform::SceneObject* part = Platform::SceneObject::Create("CubePart", parent);
    part->GetTransform()->SetLocalPosition(Vector3(0.0f));
    for (const auto& cube : cubes) {
        auto* t = CubePrimitive(part->GetTransform(), material)->GetTransform();
        // Shifts the footprint, which starts at 0 and spans about one unit, to lie around the
        // parent's origin. y is left alone so that the cubes stay on the plane where the two
        // halves meet.
        t->SetLocalPosition(cube.Center - Vector3(0.5f, 0.0f, 0.5f));
        t->SetLocalScale(cube.Size);
    }
    if (upsideDown) part->GetTransform()->SetLocalScale(Vector3(1.0f, -1.0f, 1.0f));
}

Platform::SceneObject* ProceduralScifiTubeFactory::Create(const TubeConfiguration& c) const {
    Platform::SceneObject* o = Platform::SceneObject::Create("SpaceTube");
    o->GetTransform()->SetRotation(Platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    for (int layer = 0; layer < c.LayerCount; ++layer) {
        const auto a = _cubeModulator->CreateModulatedCubes(c);
        const auto b = _cubeModulator->CreateModulatedCubes(c);
        RenderTube(a, o->GetTransform(), false, layer, c);
        RenderTube(b, o->GetTransform(), true, layer, c);
    }
    o->GetTransform()->SetPosition(c.Position);
    o->GetTransform()->SetLocalScale(c.Size);
    o->GetTransform()->SetLocalRotation(c.Rotation);
    return o;
}

void ProceduralScifiTubeFactory::RenderTube(const std::vector<Cube>& cubes, Platform::Transform* parent, bool invert,
                                            int layerIndex, const TubeConfiguration& c) {
    Platform::SceneObject* part = Platform::SceneObject::Create("TubePart", parent);
    part->GetTransform()->SetLocalPosition(Vector3(0.0f));
    // Subtracting the first cube's z puts that cube at zero, the plane across which the second
    // part is mirrored. front() must not be called on an empty list.
    const float z0 = cubes.empty() ? 0.0f : cubes.front().Center.z;
    for (const auto& cube : cubes) {
        // The x position becomes a place on the ring, with 0 to 1 making a full turn: 0 points
        // along +y and 0.25 along +x.
        const float angle = cube.Center.x * 2.0f * glm::pi<float>();
        const Platform::Vector2 direction(std::sin(angle), std::cos(angle));
        const float thickness = cube.Size.x * c.TubeThickness;
        // Layer 0 lies at radius 1, and each further layer adds twice the cube's own thickness:
        // thickness 0.05 on layer 2 gives radius 1.2.
        const Platform::Vector2 ring = direction + direction * thickness * 2.0f * static_cast<float>(layerIndex);
        auto* t = CubePrimitive(part->GetTransform(), c.Material)->GetTransform();
        t->SetLocalPosition(Vector3(ring.x, ring.y, cube.Center.z - z0));
        t->SetLocalScale(Vector3(thickness, cube.Size.y * c.CircleFillFactor, cube.Size.z * c.OverlapFactor));
        // Turns the cube's local x axis outward, so its thickness is measured along the radius and
        // its height along the ring. At x = 0.25 the angle is 0, and local x already points
        // outward.
        t->SetLocalRotation(Platform::AngleAxis(90.0f - 360.0f * cube.Center.x, Vector3(0.0f, 0.0f, 1.0f)));
    }
    if (invert) part->GetTransform()->SetLocalScale(Vector3(1.0f, 1.0f, -1.0f));
}

RandomScifiObjectCreator::RandomScifiObjectCreator(Platform::MaterialPtr material, std::shared_ptr<IScifiRandom> random)
    : _random(std::move(random)), _material(std::move(material)) {
    // Both factories share this modulator. It has to be given _random, as the parameter was moved
    // from in the initializer list.
    auto modulator = std::make_shared<CubeModulator>(RandomExtremaCreator(_random));
    _proceduralScifiCubeFactory = std::make_shared<ProceduralScifiCubeFactory>(modulator);
    _proceduralScifiTubeFactory = std::make_shared<ProceduralScifiTubeFactory>(modulator);
}

RandomScifiObject<ShapeConfiguration> RandomScifiObjectCreator::CreateRandomCube() {
    auto& r = *_random;
    ExtremaConfiguration e;
    e.MinValue = 0.1f;
    e.MaxValue = 1.0f;
    // The ranges for minimum and maximum meet at 0.1 here and at 0.2 for the value change, so a
    // minimum cannot exceed its maximum.
    e.MinDistance = r.Range(0.01f, 0.1f);
    e.MaxDistance = r.Range(0.1f, 0.5f);
    e.MinValueChange = r.Range(0.05f, 0.2f);
    e.MaxValueChange = r.Range(0.2f, 0.8f);
    ShapeConfiguration c;
    // The three curves share their settings but not their shape, since each is drawn separately.
    c.BaseConfiguration = c.XConfiguration = c.ZConfiguration = e;
    c.Position = Vector3(0.0f);
    const int x = r.RangeInclusive(2, 14), y = r.RangeInclusive(6, 19), z = r.RangeInclusive(2, 14);
    c.Size = Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    c.Material = _material;
    Platform::SceneObject* result = _proceduralScifiCubeFactory->Create(c);
    return {std::move(c), result};
}

RandomScifiObject<TubeConfiguration> RandomScifiObjectCreator::CreateRandomTube() {
    auto& r = *_random;
    auto make = [&r](float minDistanceLow, float minDistanceHigh, float maxDistanceLow, float maxDistanceHigh,
                     float minChangeLow, float minChangeHigh) {
        ExtremaConfiguration e;
        e.MinValue = r.Range(0.1f, 1.0f);
        e.MaxValue = 1.0f;
        e.MinDistance = r.Range(minDistanceLow, minDistanceHigh);
        e.MaxDistance = r.Range(maxDistanceLow, maxDistanceHigh);
        e.MinValueChange = r.Range(minChangeLow, minChangeHigh);
        e.MaxValueChange = r.Range(0.2f, 0.8f);
        return e;
    };
    TubeConfiguration c;
    // Equal bounds fix both distances at 0.1, so the base curve has evenly spaced points; the x
    // curve may step much more finely.
    c.BaseConfiguration = make(0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.2f);
    c.XConfiguration = make(0.01f, 0.02f, 0.1f, 0.2f, 0.2f, 0.5f);
    c.ZConfiguration = make(0.1f, 0.1f, 0.1f, 0.2f, 0.05f, 0.2f);
    c.Position = Vector3(0.0f);
    const int x = r.RangeInclusive(2, 4), y = r.RangeInclusive(2, 4), z = r.RangeInclusive(10, 29);
    c.Size = Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    c.Rotation = Platform::AngleAxis(r.Range(0.0f, 1.0f) * 360.0f, Vector3(0.0f, 0.0f, 1.0f));
    c.LayerCount = r.RangeInclusive(1, 3);
    c.TubeThickness = r.Range(0.1f, 8.0f);
    // About one tube in five gets a reduced factor. The second draw happens only then, so the
    // number of draws varies from tube to tube.
    c.CircleFillFactor = r.Range(0.0f, 1.0f) > 0.8f ? r.Range(0.1f, 1.0f) : 1.0f;
    c.OverlapFactor = r.Range(0.0f, 1.0f) > 0.8f ? r.Range(0.1f, 1.0f) : 1.0f;
    c.Material = _material;
    Platform::SceneObject* result = _proceduralScifiTubeFactory->Create(c);
    return {std::move(c), result};
}

}  // namespace Zephon::Logic::Behaviours::ProceduralScifi
