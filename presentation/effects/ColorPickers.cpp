/*
 * Recolours materials, particle systems, images, lens flares and lights, and lets one flare
 * flicker. Colours come by two paths. For a difficulty, Load asks the container whether the run is
 * ultra-hard and then calls SetUltraHardColor; the core, flare and symbols pickers have no such
 * test and change as soon as SetUltraHardColor is called on them. For an exchanged material,
 * ExchangeInstances reads the emission colour from the referenced renderer's shared material and
 * passes it to the flare or light on its own object. An absent component is skipped, and only an
 * unset renderer is logged.
 */
#include "presentation/effects/ColorPickers.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/media/ParticleSystem.h"
#include "platform/render/Effects.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/Graphic.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/effects/WobbleValue.h"
#include "presentation/script/PresentationScriptContainer.h"

VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::CollectibleCoreColorPicker);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::CollectibleFlareColorPicker);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::CollectibleIndicatorSymbolsColorPicker);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::CollectibleIndicatorColorPicker);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::CrystalColorPicker);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::FlareColorPicker);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::LightColorPicker);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::FlickeringFlare);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::SpaceDust);

namespace Zephon::Graphics::Behaviours {

namespace {

// The first particle system on the picker's object or one of its direct children, inactive
// ones included.
Platform::ParticleSystem* FirstParticleSystem(const Platform::Component& picker) {
    Platform::SceneObject* own = picker.GetSceneObject();
    // The search covers the whole subtree, so the test below narrows it to two levels. A particle
    // system on a grandchild is passed over and keeps its own colour.
    for (auto* system : picker.GetComponentsInChildren<Platform::ParticleSystem>(true)) {
        Platform::SceneObject* at = system->GetSceneObject();
        if (at == own || at->ParentObject() == own) return system;
    }
    return nullptr;
}

// A null container or an absent difficulty controller counts as not ultra-hard, so the authored
// colours stay.
bool IsUltraHard(const ::Zephon::Data::PresentationScriptContainer* container) {
    return container && container->DifficultyController() && container->DifficultyController()->IsUltraHard();
}

}  // namespace

void CollectibleCoreColorPicker::Fields(Platform::FieldVisitor& v) { v("UltraHardColor", UltraHardColor); }

// A collectible glows by its material's emission; the completion screen's emblem is a canvas
// image and takes the colour itself.
void CollectibleCoreColorPicker::SetUltraHardColor() {
    // The renderer takes precedence: the canvas image is tried only when the object has no
    // renderer at all, not when its renderer lacks a material.
    if (auto* renderer = GetComponent<Platform::Renderer>()) {
        if (auto material = renderer->GetMaterial())
            material->SetColor(Platform::Material::EmissionColorProperty, UltraHardColor);
    } else if (auto* graphic = GetComponent<Platform::UI::Graphic>()) {
        graphic->color = UltraHardColor;
    }
}

void CollectibleFlareColorPicker::Fields(Platform::FieldVisitor& v) { v("UltraHardColor", UltraHardColor); }

void CollectibleFlareColorPicker::SetUltraHardColor() {
    if (auto* system = FirstParticleSystem(*this)) system->Main().startColor.SetColor(UltraHardColor);
}

void CollectibleIndicatorSymbolsColorPicker::Fields(Platform::FieldVisitor& v) {
    v("UltraHardColorStart", UltraHardColorStart);
    v("UltraHardColorEnd", UltraHardColorEnd);
}

void CollectibleIndicatorSymbolsColorPicker::SetUltraHardColor() {
    // Both colours go in as a pair, where the other particle pickers set a single one.
    if (auto* system = FirstParticleSystem(*this))
        system->Main().startColor.SetColors(UltraHardColorStart, UltraHardColorEnd);
}

void CollectibleIndicatorColorPicker::Fields(Platform::FieldVisitor& v) { v("UltraHardColor", UltraHardColor); }

void CollectibleIndicatorColorPicker::Load(const ::Zephon::Data::PresentationScriptContainer* container) {
    if (IsUltraHard(container)) SetUltraHardColor();
}

void CollectibleIndicatorColorPicker::SetUltraHardColor() {
    if (auto* system = FirstParticleSystem(*this)) system->Main().startColor.SetColor(UltraHardColor);
    // This comes second on purpose of order: if both searches land on the same particle system,
    // the symbols' colour pair is what remains. Inactive symbols are found too.
    if (auto* symbols = GetComponentInChildren<CollectibleIndicatorSymbolsColorPicker>(true)) symbols->SetUltraHardColor();
}

void CrystalColorPicker::Fields(Platform::FieldVisitor& v) { v("UltraHardColor", UltraHardColor); }

void CrystalColorPicker::Load(const ::Zephon::Data::PresentationScriptContainer* container) {
    if (IsUltraHard(container)) SetUltraHardColor();
}

void CrystalColorPicker::SetUltraHardColor() {
    auto* renderer = GetComponent<Platform::Renderer>();
    // Sets the material's colour without naming a property, unlike the core picker, which writes
    // the emission.
    if (auto material = renderer ? renderer->GetMaterial() : nullptr) material->SetColor(UltraHardColor);
}

void FlareColorPicker::Fields(Platform::FieldVisitor& v) { v("_renderer", _renderer); }

void FlareColorPicker::ExchangeInstances() {
    auto* renderer = _renderer.Get();
    if (!renderer) {
        Platform::Debug::LogError("Renderer was not set!", GetSceneObject());
        return;
    }
    auto material = renderer->SharedMaterial();
    auto* flare = GetComponent<Platform::LensFlare>();
    // The flare must sit on this object, while the renderer is a reference and may belong to
    // another. The material is only read here.
    if (material && flare) flare->color = material->GetColor(Platform::Material::EmissionColorProperty);
}

void LightColorPicker::Fields(Platform::FieldVisitor& v) { v("_renderer", _renderer); }

// Scales the colour so that its strongest channel becomes 1 and the hue is kept. For example (2,
// 1, 0, 1) has a strongest channel of 2 and becomes (1, 0.5, 0, 0.5); alpha is divided as well.
std::optional<Platform::Color> LightColorPicker::Normalized(const Platform::Color& c) {
    const float strongest = std::max({c.r, c.g, c.b});
    // The negated comparison turns away a NaN maximum along with zero and negative ones, so the
    // divisions below have a positive divisor.
    if (!(strongest > 0.0f)) return std::nullopt;
    return Platform::Color{c.r / strongest, c.g / strongest, c.b / strongest, c.a / strongest};
}

void LightColorPicker::ExchangeInstances() {
    auto* renderer = _renderer.Get();
    if (!renderer) {
        Platform::Debug::LogError("Renderer was not set!", GetSceneObject());
        return;
    }
    auto material = renderer->SharedMaterial();
    if (!material) return;
    const Platform::Color c = material->GetColor(Platform::Material::EmissionColorProperty);
    // The light takes the emission as it is, including channels above 1; only the beam gets the
    // scaled colour.
    if (auto* light = GetComponent<Platform::Light>()) light->color = c;
    auto* beam = GetComponent<Platform::VolumetricLightBeam>();
    if (!beam) return;
    // Set before the test for black, so the beam stops following the light's colour even when it
    // receives no new one.
    beam->colorFromLight = false;
    // A black emission has no strongest channel to scale by: the beam keeps its colour.
    const auto normalized = Normalized(c);
    if (!normalized) return;
    beam->color = *normalized;
    // The first mesh renderer on this object or below it, inactive ones included, gets the same
    // colour so that it matches the beam.
    if (auto* mesh = GetComponentInChildren<Platform::MeshRenderer>(true))
        if (auto beamMaterial = mesh->GetMaterial()) beamMaterial->SetColor(Platform::Material::MainColorProperty, *normalized);
}

// Defined here, where WobbleValue is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
FlickeringFlare::FlickeringFlare() = default;
FlickeringFlare::~FlickeringFlare() = default;

void FlickeringFlare::Start() {
    _flare = GetComponent<Platform::LensFlare>();
    _flareWobble = std::make_unique<WobbleValue>(0.1f, 5.0f, true, false);
}

void FlickeringFlare::Update() {
    // The wobble is created in Start, so an update before that does nothing.
    if (!_flareWobble) return;
    _flareWobble->Wobble(1.0f, 1.0f);
    // Taking the absolute value folds the swing upwards and makes 0.5 the floor: a value of -0.04
    // gives 0.54, the same as 0.04.
    if (auto* flare = _flare.Get()) flare->brightness = std::abs(_flareWobble->Value()) + 0.5f;
}

}  // namespace Zephon::Graphics::Behaviours
