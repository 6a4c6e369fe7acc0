/*
 * Declares a cover whose state is one start time, two phase flags and the callback waiting for the
 * fade-in to end. Show calls and Hide only set this state; the frame update acts on it, so the
 * object must be active for a fade to advance.
 */
#pragma once
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "progression/neighbours/PresentationServices.h"

namespace Platform {
class AudioSource;
}
namespace Platform::UI {
class Image;
class Text;
}  // namespace Platform::UI

namespace Zephon::Graphics::Behaviours {

// The full-screen cover that fades in over a reload and out after it, on real time, so that it
// runs while the reload holds the game's time.
class ReloadScreen : public Platform::Behaviour, public ::Zephon::Neighbours::IReloadScreen {
public:
    // A failure fades more slowly than a manual reload, which takes 0.1 seconds each way.
    static constexpr float c_failReloadFadeinDuration = 0.2f;
    static constexpr float c_failReloadFadeoutDuration = 0.3f;
    static constexpr float c_manualReloadFadeInDuration = 0.1f;
    static constexpr float c_manualReloadFadeoutDuration = 0.1f;

    void Fields(Platform::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

    void ShowForFail(const std::string& text, int retryCount, Platform::Action onFinishCallback) override;
    void ShowForManualReload(Platform::Action onFinishCallback);
    void Hide();
    void UpdateTryText(int retryCount);
    // Both fades take the elapsed fraction of their phase, which may exceed 1.
    void FadeIn(float t);
    void FadeOut(float t);

    bool IsFadingIn() const { return _fadein; }
    bool IsFadingOut() const { return _fadeout; }
    float FadeinDuration() const { return _fadeinDuration; }
    float FadeoutDuration() const { return _fadeoutDuration; }

private:
    void Begin(float fadein, float fadeout, Platform::Action onFinishCallback);

    Platform::Ref<Platform::UI::Image> _spriteRenderer;
    Platform::Ref<Platform::UI::Text> _tryText;
    Platform::Ref<Platform::UI::Text> _spriteText;
    Platform::Ref<Platform::AudioSource> _soundEffect;
    // The real time at which the current phase began, not an elapsed time.
    float _timeSinceStart = 0.0f;
    // At most one is true; both are false while the cover is fully shown or gone.
    bool _fadein = false, _fadeout = false;
    float _fadeinDuration = c_failReloadFadeinDuration, _fadeoutDuration = c_failReloadFadeoutDuration;
    // Emptied before it is called, so it runs at most once per show.
    Platform::Action _onFinishCallback;
};

}  // namespace Zephon::Graphics::Behaviours
