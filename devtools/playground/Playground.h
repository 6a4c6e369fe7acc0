#pragma once
// Components developers attach to try engine features; no game code refers to them.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "spline/curves/CustomFollowerInterfaces.h"

namespace Platform {
class Animation;
class AudioSource;
class Transform;
}  // namespace Platform

namespace Zephon::Playground {

class EventSystemDebugger : public Platform::Behaviour {
public:
    void Update() override;
};

class LogTest : public Platform::Behaviour {
public:
    void Awake() override { LogAll("creation"); }
    void Start() override { LogAll("start"); }
    void Update() override { LogAll("frame tick"); }

private:
    void LogAll(const char* moment) const;
};

// Moves toward its target at a fixed speed; it does not stop there.
class ObjectMovement : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Transform> Target;
    float Speed = 1.0f;
    void Fields(Platform::FieldVisitor& v) override;
    void Update() override;
    Platform::Vector3 GetVelocity() const;
};

// Opens the fog to ten times its distance, from StartTime on, at the pace of Duration.
class ResolvingFog : public Platform::Behaviour {
public:
    float StartTime = 2.0f;
    float Duration = 5.0f;
    void Fields(Platform::FieldVisitor& v) override;
    void Start() override;
    void Update() override;

private:
    float _originalEndDistance = 0.0f;
    float _elapsed = 0.0f;
};

// Shows its animations in the pose of the rail time.
class SomeCustomScript : public Platform::Behaviour, public ::Thornquill::CurveRuntime::ICustomFollowerUpdate {
public:
    std::vector<Platform::Ref<Platform::Animation>> Animations;
    void Fields(Platform::FieldVisitor& v) override;
    void OnInit() override {}
    void OnUpdate(float time) override;
};

// An empty marker.
class VisibilityEditorBehaviour : public Platform::Behaviour {};

}  // namespace Zephon::Playground

namespace Zephon::Playground::Audio {

// Beat detection on one bin of the spectrum of a sound source's two channels.
class AudioAnalyzer : public Platform::Behaviour {
public:
    Platform::Ref<Platform::AudioSource> AudioSource;
    int SampleSize = 1024;
    float BeatThresholdVolume = 0.3f;
    int BeatBar = 0;
    float BeatIgnore = 0.25f;
    float BeatSustain = 0.05f;

    void Fields(Platform::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    float BeatIntensity() const { return _beatIntensity; }
    float SmoothBeatIntensity() const { return _smoothBeatIntensity; }

private:
    std::vector<float> _leftSpectrumData, _rightSpectrumData, _mixedSpectrumData;
    float _timeSinceLastBeat = 0.0f;
    float _beatIntensity = 0.0f;
    float _smoothBeatIntensity = 0.0f;
};

}  // namespace Zephon::Playground::Audio
