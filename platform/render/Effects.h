#pragma once
// Light effects and camera image effects: plain state the renderer draws from.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace Platform {

class Camera;
class LineRenderer;
class Light;
class Texture;
class Transform;

// A glow drawn over the scene at its object's place on the screen while that place is in front
// of the camera and within its view: additive, sized and lit by brightness.
class LensFlare : public Behaviour {
public:
    Color color = Color::White();
    float brightness = 1.0f;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<LensFlare*>& Enabled();
};

// A soft additive cone of light along the object's forward axis. With colorFromLight and a
// light on the same object it takes the light's colour, range (as its length) and spot angle.
class VolumetricLightBeam : public Behaviour {
public:
    Color color = Color::White();
    bool colorFromLight = true;
    float length = 3.0f;
    float spotAngle = 35.0f;  // full angle, degrees

    // What it draws with: from the light when asked for and present.
    Color DrawnColor() const;
    float DrawnLength() const;
    float DrawnSpotAngle() const;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<VolumetricLightBeam*>& Enabled();

private:
    Light* FromLight() const;
};

// An effects-kit beam: the line that draws it and the objects shown where it leaves (muzzle)
// and where it hits (impact). It holds them; its users drive them.
class BeamEffect : public Behaviour {
public:
    Ref<LineRenderer> line;
    Ref<Transform> muzzle;
    Ref<Transform> impact;

    void Fields(FieldVisitor& v) override;
};

// Camera image effect: fog over the whole view by depth, the sky included, with the scene's
// fog settings while the scene's fog is on.
class GlobalFog : public Behaviour {
public:
    // Whether this renderer can draw it; it can wherever it draws at all.
    bool IsSupported() const { return true; }
    // On the camera: enabled and active.
    static const GlobalFog* On(const Camera& camera);
};

enum class OverlayBlendMode { Additive = 0, AlphaBlend = 1, Multiply = 2 };

// Camera image effect: a colour (times a texture, when set) laid over the finished view with
// an intensity.
class ScreenOverlay : public Behaviour {
public:
    float intensity = 1.0f;
    Color color = Color::White();
    OverlayBlendMode blendMode = OverlayBlendMode::Additive;
    std::shared_ptr<Texture> texture;

    void Fields(FieldVisitor& v) override;
    static const ScreenOverlay* On(const Camera& camera);
};

}  // namespace Platform
