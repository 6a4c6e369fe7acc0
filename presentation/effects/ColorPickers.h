#pragma once
#include <memory>
#include <optional>

#include "foundation/stagecore/templates/IInstanceExchange.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "presentation/script/IPresentationBehavior.h"

namespace Platform {
class LensFlare;
class Renderer;
}  // namespace Platform

// Recolouring for a difficulty or a world's materials, and two ambient markers.
namespace Zephon::Graphics::Behaviours {

using ::Thornquill::StageCore::ObjectPooling::InstanceLoading::IInstanceExchange;

class WobbleValue;

// The emission of a collectible's core in ultra-hard runs (novas instead of shards).
class CollectibleCoreColorPicker : public Platform::Behaviour {
public:
    Platform::Color UltraHardColor = Platform::Color::White();
    void SetUltraHardColor();
    void Fields(Platform::FieldVisitor& v) override;
};

class CollectibleFlareColorPicker : public Platform::Behaviour {
public:
    Platform::Color UltraHardColor = Platform::Color::White();
    void SetUltraHardColor();
    void Fields(Platform::FieldVisitor& v) override;
};

// Each particle of the symbols picks its colour between the two.
class CollectibleIndicatorSymbolsColorPicker : public Platform::Behaviour {
public:
    Platform::Color UltraHardColorStart = Platform::Color::White();
    Platform::Color UltraHardColorEnd = Platform::Color::White();
    void SetUltraHardColor();
    void Fields(Platform::FieldVisitor& v) override;
};

class CollectibleIndicatorColorPicker : public Platform::Behaviour, public ::Zephon::Data::IPresentationBehavior {
public:
    Platform::Color UltraHardColor = Platform::Color::White();
    void Load(const ::Zephon::Data::PresentationScriptContainer* container) override;
    void SetUltraHardColor();
    void Fields(Platform::FieldVisitor& v) override;
};

class CrystalColorPicker : public Platform::Behaviour, public ::Zephon::Data::IPresentationBehavior {
public:
    Platform::Color UltraHardColor = Platform::Color::White();
    void Load(const ::Zephon::Data::PresentationScriptContainer* container) override;
    void SetUltraHardColor();
    void Fields(Platform::FieldVisitor& v) override;
};

// The lens flare takes the emission of an exchanged material, after the material selectors ran.
class FlareColorPicker : public Platform::Behaviour, public IInstanceExchange {
public:
    int Queue() const override { return 1000; }
    void ExchangeInstances() override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    Platform::Ref<Platform::Renderer> _renderer;
};

// The light, and a light beam beside it, take the emission of an exchanged material.
class LightColorPicker : public Platform::Behaviour, public IInstanceExchange {
public:
    int Queue() const override { return 1000; }
    void ExchangeInstances() override;
    void Fields(Platform::FieldVisitor& v) override;
    // c divided by its strongest colour channel; nothing for a black c.
    static std::optional<Platform::Color> Normalized(const Platform::Color& c);

private:
    Platform::Ref<Platform::Renderer> _renderer;
};

// A lens flare that flickers between 0.5 and 0.6 brightness on real time.
class FlickeringFlare : public Platform::Behaviour {
public:
    FlickeringFlare();
    ~FlickeringFlare() override;
    void Start() override;
    void Update() override;

private:
    std::unique_ptr<WobbleValue> _flareWobble;
    Platform::Ref<Platform::LensFlare> _flare;
};

// Marks the space-dust effect under the main camera.
class SpaceDust : public Platform::Behaviour {};

}  // namespace Zephon::Graphics::Behaviours
