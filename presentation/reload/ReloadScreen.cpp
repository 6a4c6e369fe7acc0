/*
 * Runs a cover through two timed phases. A show call goes through Begin, which stores the callback
 * and starts the fade-in; Update advances it and runs the callback once the cover is opaque. The
 * cover then stays until Hide starts the fade-out, at whose end the object turns itself off. Both
 * phases share one start time, so each start must reset it.
 */
#include "presentation/reload/ReloadScreen.h"

#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/media/AudioSource.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/Graphic.h"
#include "progression/localization/LocalizationManager.h"

namespace Zephon::Graphics::Behaviours {

VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::ReloadScreen);

namespace {
void ShowText(const Platform::Ref<Platform::UI::Text>& text, bool show) {
    if (auto* t = text.Get()) t->GetSceneObject()->SetActive(show);
}
}  // namespace

void ReloadScreen::Fields(Platform::FieldVisitor& v) {
    v("_spriteRenderer", _spriteRenderer);
    v("_tryText", _tryText);
    v("_spriteText", _spriteText);
    v("_soundEffect", _soundEffect);
}

// Starts with the cover and both texts hidden; no phase runs until a show call or Hide sets its
// flag.
void ReloadScreen::Awake() {
    ShowText(_tryText, false);
    ShowText(_spriteText, false);
    if (auto* cover = _spriteRenderer.Get()) cover->SetEnabled(false);
    _fadeinDuration = c_failReloadFadeinDuration;
    _fadeoutDuration = c_failReloadFadeoutDuration;
}

// Takes over the callback, replacing one from an earlier show that has not yet run. The durations
// are set after activation, so they also hold if activating the object runs Awake, which writes
// its defaults.
void ReloadScreen::Begin(float fadein, float fadeout, Platform::Action onFinishCallback) {
    GetSceneObject()->SetActive(true);
    _fadeinDuration = fadein;
    _fadeoutDuration = fadeout;
    _onFinishCallback = std::move(onFinishCallback);
    _timeSinceStart = Platform::Time::RealtimeSinceStartup();
    _fadein = true;
    _fadeout = false;
    // A new show starts from a clear screen, whatever the last one left.
    FadeIn(0.0f);
}

void ReloadScreen::ShowForFail(const std::string& text, int retryCount, Platform::Action onFinishCallback) {
    Begin(c_failReloadFadeinDuration, c_failReloadFadeoutDuration, std::move(onFinishCallback));
    if (auto* t = _spriteText.Get()) t->SetText(text);
    if (auto* sound = _soundEffect.Get())
        if (sound->Clip()) sound->PlayOneShot(sound->Clip());
    // Fills the text while it is still hidden; FadeIn reveals it near the end.
    UpdateTryText(retryCount);
}

void ReloadScreen::ShowForManualReload(Platform::Action onFinishCallback) {
    Begin(c_manualReloadFadeInDuration, c_manualReloadFadeoutDuration, std::move(onFinishCallback));
    // Both texts are overwritten so that the last failure's message does not return when FadeIn
    // turns them on.
    if (auto* t = _spriteText.Get()) t->SetText("");
    if (auto* t = _tryText.Get()) t->SetText("");
}

// Only starts the fade-out; Update does the rest. Called during a fade-in, it ends that phase
// without running the callback.
void ReloadScreen::Hide() {
    Platform::Debug::Log("Hide reload screen..");
    _timeSinceStart = Platform::Time::RealtimeSinceStartup();
    _fadein = false;
    _fadeout = true;
}

// The count is of retries already made, so 0 is shown as #1.
void ReloadScreen::UpdateTryText(int retryCount) {
    if (auto* t = _tryText.Get())
        t->SetText(::Zephon::Localization::LocalizationManager::GetStaticText(
                       ::Zephon::Localization::StaticResources::reloadscreen_try) +
                   " #" + std::to_string(retryCount + 1));
}

void ReloadScreen::Update() {
    float now = Platform::Time::RealtimeSinceStartup();
    if (_fadein) {
        // Progress as a fraction: 0.1 seconds into a fade of 0.2 gives 0.5. It passes 1 on the
        // last step, so FadeIn and FadeOut limit the alpha themselves.
        float t = (now - _timeSinceStart) / _fadeinDuration;
        FadeIn(t);
        if (t > 1.0f) {
            // The flag and the stored callback are cleared before the call, so a callback that
            // starts a new show or hides this one does not have its changes wiped afterwards.
            _fadein = false;
            Platform::Action callback = std::move(_onFinishCallback);
            _onFinishCallback = nullptr;
            if (callback) callback();
        }
    } else if (_fadeout) {
        float t = (now - _timeSinceStart) / _fadeoutDuration;
        FadeOut(t);
        if (t > 1.0f) {
            _fadeout = false;
            GetSceneObject()->SetActive(false);
        }
    }
}

void ReloadScreen::FadeIn(float t) {
    if (auto* cover = _spriteRenderer.Get()) {
        cover->SetEnabled(true);
        cover->color.a = std::min(t, 1.0f);
    }
    // The texts appear only when the cover is nearly opaque, after 0.18 of the 0.2 seconds on a
    // failure.
    if (t > 0.9f) {
        ShowText(_tryText, true);
        ShowText(_spriteText, true);
    } else {
        ShowText(_tryText, false);
        ShowText(_spriteText, false);
    }
}

void ReloadScreen::FadeOut(float t) {
    ShowText(_tryText, false);
    ShowText(_spriteText, false);
    if (auto* cover = _spriteRenderer.Get()) {
        cover->color.a = std::max(0.0f, 1.0f - t);
        // The cover is switched off for the last tenth, while the object stays active until t
        // passes 1.
        if (t > 0.9f) cover->SetEnabled(false);
    }
}

}  // namespace Zephon::Graphics::Behaviours
