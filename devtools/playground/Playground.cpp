/*
 * Small independent components that try out pointer hits, logging, movement, fog, animation
 * sampling and beat detection. They share no state with each other. Where a component has
 * settings, Fields passes them by name to the visitor; Start takes the starting values that the
 * per-frame Update builds on, while SomeCustomScript is driven by the rail time its caller passes
 * in.
 */
#include "devtools/playground/Playground.h"

#include <cmath>

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/media/Animation.h"
#include "platform/media/AudioSource.h"
#include "platform/render/Light.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace Zephon::Playground {

void EventSystemDebugger::Update() {
    if (!Platform::Input::GetMouseButton(0)) return;
    const Platform::Vector3 mouse = Platform::Input::MousePosition();
    // The canvas answers with the topmost element under the point.
    if (auto* hit = Platform::UI::EventSystem::RaycastTopmost(Platform::Vector2(mouse.x, mouse.y)))
        Platform::Debug::Log("Hit: " + ::Thornquill::StageCore::ComponentExtensions::GetFullName(hit));
}

void LogTest::LogAll(const char* moment) const {
    // The number tells the two rounds apart, as their texts are otherwise equal. Each call writes
    // six messages, and Update makes that six per frame.
    for (int i = 1; i <= 2; ++i) {
        Platform::Debug::Log(fmt::format("LogTest {} log {}", moment, i), GetSceneObject());
        Platform::Debug::LogWarning(fmt::format("LogTest {} warning {}", moment, i), GetSceneObject());
        Platform::Debug::LogError(fmt::format("LogTest {} error {}", moment, i), GetSceneObject());
    }
}

void ObjectMovement::Fields(Platform::FieldVisitor& v) {
    v("Target", Target);
    v("Speed", Speed);
}

Platform::Vector3 ObjectMovement::GetVelocity() const {
    auto* target = Target.Get();
    if (!target) return Platform::Vector3(0.0f);
    const Platform::Vector3 d = target->Position() - GetTransform()->Position();
    const float length = glm::length(d);
    // Dividing by the length leaves only the direction: a target 3 and 4 units away on two axes at
    // Speed 10 gives 6 and 8. At zero distance the division would yield NaN and spoil the
    // position, so the velocity is zero there, as it is without a target.
    return length > 0.0f ? d / length * Speed : Platform::Vector3(0.0f);
}

void ObjectMovement::Update() { GetTransform()->SetPosition(GetTransform()->Position() + GetVelocity() * Platform::Time::DeltaTime()); }

void ResolvingFog::Fields(Platform::FieldVisitor& v) {
    v("StartTime", StartTime);
    v("Duration", Duration);
}

void ResolvingFog::Start() {
    // Taken once, before Update changes the setting; read later, the goal of ten times this value
    // would keep growing.
    _originalEndDistance = Platform::RenderSettings::FogEndDistance();
    _elapsed = 0.0f;
}

void ResolvingFog::Update() {
    const float dt = Platform::Time::DeltaTime();
    _elapsed += dt;
    if (_elapsed < StartTime) return;
    const float target = _originalEndDistance * 10.0f;
    // No duration: the fog opens at once.
    const float fraction = Duration > 0.0f ? dt / Duration : 1.0f;
    const float current = Platform::RenderSettings::FogEndDistance();
    // Each frame covers a share of what is left, so the fog slows as it nears the goal and
    // Duration sets the pace, not the end. From 100 toward 1000, with Duration 5 and a frame of
    // 0.1 s, the share is 0.02: the distance goes to 118, then to 135.64. The cap at 1 keeps a
    // frame longer than Duration from overshooting.
    Platform::RenderSettings::SetFogEndDistance(current + (target - current) * std::min(1.0f, fraction));
}

void SomeCustomScript::Fields(Platform::FieldVisitor& v) { v("Animations", Animations); }

void SomeCustomScript::OnUpdate(float time) {
    for (const auto& ref : Animations) {
        auto* animation = ref.Get();
        if (!animation) continue;
        animation->Play();
        // The times must be set before Sample, which poses the object at them. Stop follows in the
        // same call, so the next pose again comes from the time passed in.
        for (auto* state : animation->States()) state->time = time;
        animation->Sample();
        animation->Stop();
    }
}

VELKORIA_COMPONENT(Zephon::Playground::EventSystemDebugger);
VELKORIA_COMPONENT(Zephon::Playground::LogTest);
VELKORIA_COMPONENT(Zephon::Playground::ObjectMovement);
VELKORIA_COMPONENT(Zephon::Playground::ResolvingFog);
VELKORIA_COMPONENT(Zephon::Playground::SomeCustomScript);
VELKORIA_COMPONENT(Zephon::Playground::VisibilityEditorBehaviour);

}  // namespace Zephon::Playground

namespace Zephon::Playground::Audio {

void AudioAnalyzer::Fields(Platform::FieldVisitor& v) {
    v("AudioSource", AudioSource);
    v("SampleSize", SampleSize);
    v("BeatThresholdVolume", BeatThresholdVolume);
    v("BeatBar", BeatBar);
    v("BeatIgnore", BeatIgnore);
    v("BeatSustain", BeatSustain);
}

void AudioAnalyzer::Start() {
    // A negative size counts as zero; the spectrum is then empty and Update finds no valid bar.
    const size_t n = SampleSize > 0 ? static_cast<size_t>(SampleSize) : 0;
    _leftSpectrumData.assign(n, 0.0f);
    _rightSpectrumData.assign(n, 0.0f);
    _mixedSpectrumData.assign(n, 0.0f);
    // Starting at the full ignore time lets the first Update look for a beat straight away.
    _timeSinceLastBeat = BeatIgnore;
}

void AudioAnalyzer::Update() {
    const float dt = Platform::Time::DeltaTime();
    // Uses the intensity left by the previous frame, because this frame's detection comes further
    // down. The cap keeps a frame longer than a second from overshooting.
    _smoothBeatIntensity += (_beatIntensity - _smoothBeatIntensity) * std::min(1.0f, dt);
    _timeSinceLastBeat += dt;
    // With the defaults and frames of 0.02 s, a beat keeps its intensity at 0.02 and 0.04 s, is
    // cleared at 0.06 s, and the spectrum is read again from 0.25 s on.
    if (_timeSinceLastBeat > BeatSustain) _beatIntensity = 0.0f;
    if (_timeSinceLastBeat < BeatIgnore) return;
    auto* source = AudioSource.Get();
    // A bar outside the spectrum has no beat.
    if (!source || BeatBar < 0 || BeatBar >= static_cast<int>(_mixedSpectrumData.size())) return;
    source->GetSpectrumData(_leftSpectrumData, 0, Platform::FFTWindow::Rectangular);
    source->GetSpectrumData(_rightSpectrumData, 1, Platform::FFTWindow::Rectangular);
    for (size_t i = 0; i < _mixedSpectrumData.size(); ++i)
        _mixedSpectrumData[i] = (i < _leftSpectrumData.size() ? _leftSpectrumData[i] : 0.0f) * 0.5f +
                                (i < _rightSpectrumData.size() ? _rightSpectrumData[i] : 0.0f) * 0.5f;
    // The mix is the mean of both channels, so 0.5 on the left and 0.2 on the right give 0.35,
    // which passes the default threshold of 0.3.
    const float bar = _mixedSpectrumData[static_cast<size_t>(BeatBar)];
    if (bar >= BeatThresholdVolume) {
        _beatIntensity = bar;
        _timeSinceLastBeat = 0.0f;
    } else {
        _beatIntensity = 0.0f;
    }
}

VELKORIA_COMPONENT(Zephon::Playground::Audio::AudioAnalyzer);

}  // namespace Zephon::Playground::Audio
