/*
 * Runs the galaxy model and copies its bodies into a particle system each frame. OnEnable calls
 * Init, which picks the star count from the graphics fidelity, builds the model and configures the
 * system, then emits one particle per body. Update steps the model and overwrites the particles in
 * a fixed order: stars, dust, then two per H2 pair. The total computed in Init has to match that
 * layout.
 */
#include "presentation/galaxy/ParticleGalaxy.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystemRenderer.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "progression/options/OptionsPersistence.h"

VELKORIA_COMPONENT(Spirane::Scripts::Galaxy::ParticleGalaxy);

namespace Spirane::Scripts::Galaxy {

using Platform::Color;
using Platform::Math::Lerp;

// The two ramps do not meet: 0.5 gives 1500 stars, while just above it the second ramp starts near
// 2550. 0.25 gives 800, 0.75 gives 3775 and 1 gives 5000.
int ParticleGalaxy::StarCountForFidelity(float fidelity) {
    return fidelity <= 0.5f ? int(Lerp(100.0f, 1500.0f, 2.0f * fidelity)) : int(Lerp(100.0f, 5000.0f, fidelity));
}

// A gap of 490 gives 1 and 410 gives 9, the cap for closer pairs. Above 490 the size drops
// straight to 0, so a pair shows only while its bodies are near each other.
float ParticleGalaxy::H2GlowSize(float distance) {
    const float s = (1000.0f - distance) / 10.0f - 50.0f;
    return s < 1.0f ? 0.0f : std::min(s, 9.0f);
}

void ParticleGalaxy::Fields(Platform::FieldVisitor& v) {
    v("_starMaterial", _starMaterial);
    v("_rotationSpeed", _rotationSpeed);
}

void ParticleGalaxy::Init() {
    _graphicsFidelity = Zephon::MenuLogic::Options::OptionsPersistence::Options().GraphicsFidelity();
    const int n = StarCountForFidelity(_graphicsFidelity);
    _galaxy = std::make_unique<DenseWave::Galaxy>(15000, 6000, 0.019f, 0.8f, 1, 200, 300, 20000);
    _colorManager = std::make_unique<DenseWave::ColorManager>();
    _galaxy->Reset(13000, 4000, 0.0005f, 1.3f, 0.95f, 0.5f, 340, 345, n);

    // n / 2 repeats the dust count the galaxy derives for itself, so both must change together.
    // 1500 stars need 1500 + 750 + 600 = 2850 particles.
    _totalParticles = n + n / 2 + 2 * _galaxy->GetNumH2();
    Platform::SceneObject* o = GetSceneObject();
    auto* ps = o->GetComponent<Platform::ParticleSystem>();
    // Init runs at every enable, so components from an earlier run are reused.
    if (!ps) ps = o->AddComponent<Platform::ParticleSystem>();
    _ps = ps;
    auto& main = ps->Main();
    main.startLifetime = 100000;
    main.maxParticles = _totalParticles;
    // With the simulation stopped and a very long lifetime, the particles move only when Update
    // writes them.
    main.simulationSpeed = 0;
    auto* renderer = o->GetComponent<Platform::ParticleSystemRenderer>();
    if (!renderer) renderer = o->AddComponent<Platform::ParticleSystemRenderer>();
    renderer->SetSharedMaterial(_starMaterial);
    ps->Emission().enabled = false;
    ps->Shape().enabled = false;
}

void ParticleGalaxy::OnEnable() {
    Init();
    _particles.clear();
    _particles.reserve(size_t(_totalParticles));
    // Removes the particles of an earlier enable before the full set is emitted again.
    _ps->Clear(false);
    _ps->Emit(_totalParticles);
    _ps->GetParticles(_particles);
    _ps->SetParticles(_particles);
}

void ParticleGalaxy::Update() {
    Platform::ParticleSystem* ps = _ps.Get();
    if (!ps || !_galaxy) return;
    _galaxy->SingleTimeStep(float(_rotationSpeed) * Platform::Time::DeltaTime());
    ps->GetParticles(_particles);

    const float f = _graphicsFidelity;
    // Sizes shrink as fidelity rises, offsetting the larger number of stars: s1 goes from 1.3 down
    // to 0.7.
    const float s1 = Lerp(1.3f, 0.7f, f), s2 = Lerp(1.15f, 0.85f, f);
    const DenseWave::ColorManager& colors = *_colorManager;
    // Something else may have cleared particles: only the live ones are written.
    const size_t live = _particles.size();
    auto place = [&](size_t at, const DenseWave::Star& s, float size) {
        Platform::Particle& p = _particles[at];
        p.position = Platform::Vector3(s._pos.x, 0.0f, s._pos.y) / 400.0f;
        p.startColor = colors.ColorFromTemperature(s._temp) * s._mag;
        p.startSize = size;
    };

    const auto& stars = _galaxy->GetStars();
    const size_t numStars = std::min(stars.size(), live);
    for (size_t j = 0; j < numStars; ++j) place(j, stars[j], 4.0f * s1);

    const auto& dust = _galaxy->GetDust();
    const size_t dustBase = stars.size();
    // The offset uses the full star count even when fewer particles live, which keeps the layout
    // fixed; the comparison keeps the unsigned subtraction from wrapping.
    const size_t numDust = dustBase < live ? std::min(dust.size(), live - dustBase) : 0;
    for (size_t k = 0; k < numDust; ++k) place(dustBase + k, dust[k], 9.0f * s1);

    const auto& h2 = _galaxy->GetH2();
    const size_t h2Base = dustBase + dust.size();
    // A pair is drawn only if both of its particles are live.
    for (size_t i = 0; 2 * i + 1 < h2.size() && h2Base + 2 * i + 1 < live; ++i) {
        const DenseWave::Star& first = h2[2 * i];
        const float s = H2GlowSize(glm::length(first._pos - h2[2 * i + 1]._pos));
        const Color c = colors.ColorFromTemperature(first._temp);
        const float m = first._mag;
        const Platform::Vector3 at = Platform::Vector3(first._pos.x, 0.0f, first._pos.y) / 400.0f;
        Platform::Particle& glow = _particles[h2Base + 2 * i];
        glow.position = at;
        glow.startSize = 2.0f * s2 * s;
        glow.startColor = Color(c.r * m * 2.0f, c.g * m, c.b * m, 1.0f);
        Platform::Particle& core = _particles[h2Base + 2 * i + 1];
        core.position = at;
        core.startSize = s2 * s / 6.0f;
        core.startColor = Color::White() * 0.7f;
    }
    ps->SetParticles(_particles);
}

}  // namespace Spirane::Scripts::Galaxy
