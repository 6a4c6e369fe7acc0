#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace Platform {
class Renderer;
}

namespace Zephon::Graphics::Weapons {

// A laser cast between two points that fades out by widening and losing its tint's alpha. Its
// owner calls Cast once and FadeOut every frame after.
class AbstractBeamEffect : public Platform::Behaviour {
public:
    static constexpr const char* c_tintColor = "_TintColor";

    virtual void FadeOut() = 0;
    virtual void Cast(const Platform::Vector3& beginPoint, const Platform::Vector3& endPoint) = 0;
    virtual void SetPosition(const Platform::Vector3& beginPoint, const Platform::Vector3& endPoint) = 0;

    void Fields(Platform::FieldVisitor& v) override;

    float Time() const { return _time; }
    float Alpha() const { return _alpha; }
    float LaserSize() const { return _laserSize; }

    float _time = 0.0f;
    float _alpha = 0.0f;
    float _laserSize = 0.0f;
    float _beginLaserSize = 0.1f;
    float _fadeSpeed = 1.0f;
    float _enlargeSpeed = 0.0f;
    float _beginTintAlpha = 0.5f;
    Platform::Color _tintColor = Platform::Color::White();
    bool _normalizeUV = false;
    float _normalizeUVLength = 1.0f;

protected:
    // One step of the fade on the scaled frame delta; the alpha keeps falling below 0.
    void FadeStep();
    // The texture repeats once per _normalizeUVLength of the beam, when asked to.
    void RepeatTexture(Platform::Renderer* renderer, const Platform::Vector3& begin, const Platform::Vector3& end) const;
    void Tint(Platform::Renderer* renderer, float alpha) const;
};

// Draws the laser with the line renderer of its own object.
class LineBeamEffect : public AbstractBeamEffect {
public:
    void FadeOut() override;
    void Cast(const Platform::Vector3& beginPoint, const Platform::Vector3& endPoint) override;
    void SetPosition(const Platform::Vector3& beginPoint, const Platform::Vector3& endPoint) override;
};

// Stretches its own mesh object along z from the begin point; its owner turns it along the beam.
class MeshBeamEffect : public AbstractBeamEffect {
public:
    void FadeOut() override;
    void Cast(const Platform::Vector3& beginPoint, const Platform::Vector3& endPoint) override;
    void SetPosition(const Platform::Vector3& beginPoint, const Platform::Vector3& endPoint) override;

private:
    void ApplyWidth();
};

}  // namespace Zephon::Graphics::Weapons
