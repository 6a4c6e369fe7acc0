#include "platform/host/Host.h"

#include "platform/core/Component.h"
#include "platform/core/ProjectSettings.h"
#include "platform/gl/Renderer.h"
#include "platform/input/Input.h"
#include "platform/math/Random.h"
#include "platform/media/MediaPhase.h"
#include "platform/media/ParticleSystem.h"
#include "platform/net/BackgroundTasks.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystemRenderer.h"
#include "platform/runtime/Application.h"
#include "platform/math/ProcessState.h"
#include "platform/services/ServiceClock.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/imgui/GuiSystem.h"

namespace Platform {

Host::Host(Options options) : _options(std::move(options)) {
    if (_options.contentPath.empty()) _options.contentPath = Application::DefaultContentPath();
    if (_options.dataPath.empty()) _options.dataPath = Application::DefaultDataPath();
}

Host::~Host() {
    Stop();
    Input::Reset();  // the source belongs to whoever made this host
}

void Host::Stop() { _engine.reset(); }

void Host::Start() {
    Stop();
    _quit = false;
    ProcessState::ResetAll();
    Application::SetPersistentDataPath(_options.dataPath);
    Application::SetContentPath(_options.contentPath);
    ProjectSettings::Load(_options.contentPath);
    if (_options.seed) Random::InitState(*_options.seed);
    Preferences::LoadFrom(_options.dataPath);
    _engine = std::make_unique<Engine>();
    if (_options.clock) _engine->SetClock(_options.clock());
    Input::SetSource(_options.input);
    InstallModules();
}

// The order of the frame's work inside a phase follows the order of installation.
void Host::InstallModules() {
    Engine& e = *_engine;
    Input::Install(e);                   // 1. input, native messages
    UI::EventSystem::Install(e);         // 1. then the canvas pointer, which marks the presses it takes
    Physics::Install(e);                 // 1. then presses nothing took, on colliders; 3. the contact pass
    Services::ServiceClock::Install(e);  // 2. service callbacks, with the main-thread dispatch
    Net::BackgroundTasks::Install(e);    // 2. then finished background work
    ParticleSystemRenderer::SetLiveBounds([](const Component& renderer) -> std::optional<Bounds> {
        const auto* system = renderer.GetComponent<ParticleSystem>();
        return system ? system->LiveBounds() : std::nullopt;
    });
    Media::Install(e);                   // 6. animation, particles, audio
    Camera::SetView({&Gl::Renderer::DrawCamera, &Gl::Renderer::HasScreen, &Gl::Renderer::ResetStats});
    CameraView::SetMainFinder([]() -> CameraView* { return Camera::Main(); });
    Camera::Install(e);                  // 8. cameras, drawn by the GL view
    GuiSystem::Install(e);               // 8. then the immediate-mode gui
}

bool Host::Step() {
    _engine->Step();
    if (_options.present) _options.present();
    return !Application::QuitRequested();
}

void Host::AddQuitHook(std::function<void()> hook) { _quitHooks.push_back(std::move(hook)); }

void Host::Quit() {
    if (_quit || !_engine) return;
    _quit = true;
    for (auto it = _quitHooks.rbegin(); it != _quitHooks.rend(); ++it) Guard(*it);
    Preferences::Save();
}

}  // namespace Platform
