/*
 * Brings a level scene to life and then passes player input on to it. When it wakes, the level
 * builds its controllers around the main container, bundles them in one shared script container,
 * switches the level's scripts off and starts a routine. Over the next frames that routine loads
 * the controllers, initialises and enables the scripts, and plays the intro before the rail and
 * the player may move. If a load step throws, the load is given up and the player goes back to the
 * menu. Afterwards this class forwards touches and shapes to a gathered list of receivers, which
 * has to be gathered again after each reload.
 */
#include "level/controllers/ZephonLevel.h"

#include "foundation/stagecore/input/AsyncInput.h"
#include "foundation/stagecore/persistence/Persistence.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "foundation/stagecore/templates/InstanceLoader.h"
#include "foundation/stagecore/timers/StaticRoutine.h"
#include "level/controllers/CustomLevelIntro.h"
#include "level/controllers/LevelControllers.h"
#include "level/controllers/LogicController.h"
#include "level/controllers/ReloadController.h"
#include "level/controllers/TimeController.h"
#include "level/controllers/TransitionController.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/media/AudioSource.h"
#include "platform/runtime/Application.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/SceneManager.h"
#include "presentation/audio/AudioController.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/controllers/RailController.h"
#include "presentation/graphics/GraphicsController.h"
#include "presentation/performance/CameraLayerCulling.h"
#include "presentation/performance/PerformanceManager.h"
#include "presentation/performance/StaticBatching.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/neighbours/MenuServices.h"
#include "progression/options/OptionsPersistence.h"
#include "spline/curves/FollowerController.h"
#include "spline/curves/MainContainer.h"

namespace Zephon::Logic::Controllers {

VELKORIA_COMPONENT(Zephon::Logic::Controllers::ZephonLevel);

using ::Thornquill::CurveRuntime::FollowerController;
using ::Thornquill::CurveRuntime::MainContainer;
using ::Thornquill::StageCore::Input::AsyncInput;
using ::Thornquill::StageCore::Input::IAsyncInputReceiver;
using ::Thornquill::StageCore::ObjectPooling::ObjectPool;
using ::Thornquill::StageCore::ObjectPooling::InstanceLoading::InstanceLoader;
using ::Thornquill::StageCore::Timers::StaticRoutine;
using ::Zephon::RailRuntime::MainFollower;

// The strings are the keys the visitor gets for each setting. Runtime state such as the script
// container, the difficulty and the receivers is left out, because Awake builds it anew.
void ZephonLevel::Fields(Platform::FieldVisitor& v) {
    v("_bundleName", _bundleName);
    v("_customLevelIntro", _customLevelIntro);
    v("_levelIntroStory", _levelIntroStory);
    v("_levelExitStory", _levelExitStory);
    v("_cameraFarClippingOverride", _cameraFarClippingOverride);
    v("_indicateLevelProgress", _indicateLevelProgress);
    v("_useAtmosphericScattering", _useAtmosphericScattering);
}

std::shared_ptr<DifficultyController> ZephonLevel::ChooseDifficulty(const std::string& bundleName) {
    if (bundleName == "FarOuterSpace") return DifficultyController::CreateForFinalUltraHardDifficulty();
    // The first match wins: with both the ultra-hard flag and the beginner option set, the result
    // is ultra-hard. The default of false lets a player with nothing stored fall through to the
    // options.
    if (::Thornquill::StageCore::SaveSystem::Persistence::Load<bool>("Zephon.UltraHardMode", false)->Value())
        return DifficultyController::CreateForUltraHardDifficulty();
    if (::Zephon::MenuLogic::Options::OptionsPersistence::Options().IsBeginner())
        return DifficultyController::CreateForBeginnerDifficulty();
    return DifficultyController::CreateForNormalDifficulty();
}

namespace {
// Gives the controller a scene object of its own below the level root, so it belongs to that
// subtree and is reached by whatever walks it.
template <class T> T* AddController(Platform::SceneObject* levelRoot, const char* name) {
    Platform::SceneObject* o = Platform::SceneObject::Create(name, levelRoot->GetTransform());
    return o->AddComponent<T>();
}
}  // namespace

void ZephonLevel::Awake() {
    ::Zephon::Graphics::Performance::PerformanceManager::SetLevelMode();
    _scriptUtility = ScriptUtility();
    auto* mainContainer = Platform::FindFirstOfType<MainContainer>();
    // Without a main container nothing below can be built. Returning here means the load routine
    // never starts and the script container stays null, which Update checks for.
    if (!mainContainer) {
        Platform::Debug::LogError("Did not find a main container!");
        return;
    }
    _mainContainer = mainContainer;
    Platform::SceneObject* levelRoot = mainContainer->GetSceneObject();
    ::Zephon::Localization::LocalizationManager::RefreshLocalizationTextsFor(GetSceneObject());
    ::Zephon::Localization::LocalizationManager::RefreshLocalizationTextsFor(levelRoot);
    StaticBatchingManager::BatchAll(mainContainer);
    if (auto* particles = levelRoot->GetComponent<::Zephon::Utilities::ParticleSystemTemplatizationRuntimeBehaviour>())
        particles->LoadParticleSystems();

    // The difficulty has to be known before the main follower is required, since the follower
    // takes it by reference; the controllers later share the same object.
    _difficulty = ChooseDifficulty(_bundleName);
    MainFollower::Require(mainContainer, *_difficulty, _cameraFarClippingOverride);
    MainFollower* mainFollower = MainFollower::Instance();
    // The player stays disabled until the second load step has reset it and switches it on again.
    if (auto* player = mainFollower->Player()) player->SetEnabled(false);

    auto* pool = AddController<ObjectPool>(levelRoot, "Object Pool");
    auto* audio = AddController<::Zephon::Audio::AudioController>(levelRoot, "Audio Controller");
    auto* graphics = AddController<::Zephon::Graphics::GraphicsController>(levelRoot, "Graphics Controller");
    auto* logic = AddController<LogicController>(levelRoot, "Logic Controller");
    auto* collectibles = AddController<CollectibleController>(levelRoot, "Collectible Controller");
    auto* story = AddController<StoryController>(levelRoot, "Story Controller");

    auto rail = std::make_shared<RailController>();
    auto time = std::make_shared<TimeController>();
    // The reload controller is itself part of the script container, so it is built first without
    // one and receives it through SetScriptContainer once the container exists.
    auto reload = std::make_shared<ReloadController>(levelRoot, this, rail, time, story);
    auto* timeline = levelRoot->GetComponentInChildren<FollowerController>(false);
    auto transition = std::make_shared<TransitionController>(_levelIntroStory.Get(), _levelExitStory.Get());
    auto* profiler = AddController<LevelPerformanceProfiler>(levelRoot, "Level Performance Profiler");
    // This takes the story controller out of the level root's subtree and puts it below this
    // object. That is one reason why the load steps pass this object's transform or scene object
    // along with the level root.
    story->GetSceneObject()->GetTransform()->SetParent(GetTransform(), true);

    _scriptContainer = std::make_shared<::Zephon::Data::ZephonScriptContainer>(
        mainContainer, pool, audio, graphics, logic, reload, transition, time, rail, timeline, collectibles, story,
        _difficulty, profiler);
    reload->SetScriptContainer(_scriptContainer);
    mainFollower->Load(timeline);
    GatherInputReceivers();
    // Clearing before registering keeps receivers registered earlier from getting gestures next to
    // this level, which does the forwarding itself.
    AsyncInput::ClearGestureReceivers();
    AsyncInput::RegisterGestureReceiver(this);
    // Reloading stays forbidden while the level is half built; in the standard flow the routine
    // allows it again after the intro.
    reload->SetIsReloadingAllowed(false);
    // The scripts must not run before their controllers are loaded and they have been initialised.
    // The second load step enables the same root again.
    _scriptUtility.EnableAllScripts(levelRoot, false);
    StaticRoutine::Instance()->StartRoutine(LoadLevelDeferred(this));
}

// Turns an exception into a return value, so the load routine can simply end. A step that throws
// std::runtime_error("x") leads to AbandonLoad("x") and false; anything not derived from
// std::exception carries no text and gets a fixed phrase. What the step did before throwing is not
// undone.
bool ZephonLevel::LoadStep(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        AbandonLoad(e.what());
    } catch (...) {
        AbandonLoad("an unknown error");
    }
    return false;
}

// A level that cannot be set up would wait for ever behind the loading screen: it says so once
// and takes the player back to the menu.
void ZephonLevel::AbandonLoad(const std::string& reason) {
    Platform::Scene* scene = GetSceneObject()->GetScene();
    Platform::Debug::LogError("The level " + (scene ? scene->Name() : std::string("?")) +
                              " could not be loaded (" + reason + "); back to the menu");
    Platform::Guard([this] {
        if (auto* loading = ::Zephon::Neighbours::MenuServices::CurrentLoadingScreen()) loading->Hide();
        // With a logic controller at hand, the exit goes through it. Otherwise the target is set
        // and the menu scene loaded directly, which needs none of the level's controllers.
        if (auto* logic = _scriptContainer ? _scriptContainer->LogicController() : nullptr) {
            logic->ExitToMainMenu(::Zephon::MenuLogic::TargetScene::MainMenu);
            return;
        }
        ::Zephon::Neighbours::MenuServices::SetTargetScene(::Zephon::MenuLogic::TargetScene::MainMenu);
        Platform::SceneManager::LoadScene(LogicController::c_menuSceneName);
    }, this);
}

// The routine is static and takes a Ref by value, so its frame owns the handle. The level may be
// destroyed while the routine waits for a frame, which is why self is tested after such a wait
// before it is used.
Platform::Routine ZephonLevel::LoadLevelDeferred(Platform::Ref<ZephonLevel> self) {
    co_await Platform::Wait::EndOfFrame();
    if (!self || !self->_mainContainer) co_return;
    // Capturing by reference is fine here, because the step runs to its end inside LoadStep,
    // before the routine can be suspended again.
    if (!self->LoadStep([&] {
        auto& c = *self->_scriptContainer;
        Platform::SceneObject* levelRoot = self->_mainContainer->GetSceneObject();
        MainFollower* mainFollower = MainFollower::Instance();
        bool isGalaxyCenter = false;
        // A level without a bundle name clears the world name, so that one set by an earlier level
        // does not linger, and is never treated as the galaxy center.
        if (self->_bundleName.empty()) {
            InstanceLoader::SetWorldName("");
        } else {
            Platform::Debug::Log("Loading bundle: " + self->_bundleName);
            InstanceLoader::SetWorldName(self->_bundleName);
            isGalaxyCenter = self->_bundleName == "GalaxyCenter";
        }
        InstanceLoader::EnableUltraHardMode(self->_difficulty->IsUltraHard());
        if (auto* profiler = c.LevelPerformanceProfiler()) profiler->Load(self.Get(), c.TimeController());
        c.TransitionController()->Load(levelRoot, c.StoryController(), self->_difficulty, c.AudioController());
        // The order follows the dependencies: graphics takes audio, collectibles take graphics,
        // and logic takes both graphics and collectibles, each loaded before the one that receives
        // it. The story controller is different: the transition controller gets it first, and it
        // is loaded last.
        c.AudioController()->Load(c.ObjectPool());
        c.GraphicsController()->Load(c.ObjectPool(), c.FollowerController(), c.AudioController(), self->_difficulty,
                                     isGalaxyCenter, self->_indicateLevelProgress);
        c.CollectibleController()->Load(c.ObjectPool(), c.GraphicsController(), levelRoot->GetTransform());
        c.LogicController()->Load(c.ObjectPool(), c.GraphicsController(), c.ReloadController(), c.FollowerController(),
                                  c.CollectibleController(), c.TimeController(), self->_difficulty, isGalaxyCenter);
        c.ObjectPool()->RequireAllPoolUsers(
            {levelRoot->GetTransform(), mainFollower->GetTransform(), self->GetTransform()});
        // The timeline was looked up below the level root in Awake and may be null, in which case
        // the level loads without one.
        if (auto* timeline = c.FollowerController()) timeline->Load({levelRoot, mainFollower->GetSceneObject()});
        c.StoryController()->Load(self->_difficulty);
    }))
        co_return;
    co_await Platform::Wait::EndOfFrame();
    if (!self || !self->_mainContainer) co_return;
    if (!self->LoadStep([&] {
        auto& c = *self->_scriptContainer;
        Platform::SceneObject* levelRoot = self->_mainContainer->GetSceneObject();
        MainFollower* mainFollower = MainFollower::Instance();
        // Scripts are initialised under the level root, the follower, the transition root if there
        // is one, and this object, in that order. A new subtree with scripts that need the
        // container has to be added here.
        std::vector<Platform::SceneObject*> roots = {levelRoot, mainFollower->GetSceneObject()};
        if (auto* transitions = c.TransitionController()->Root()) roots.push_back(transitions);
        roots.push_back(self->GetSceneObject());
        self->_scriptUtility.InitializeAllScripts(self->_scriptContainer.get(), roots);
        if (!self->_bundleName.empty())
            InstanceLoader::LoadSelectors({levelRoot->GetTransform(), mainFollower->GetTransform()});
        auto* player = mainFollower->Player();
        // The reset comes after the scripts have been initialised and before the level's scripts
        // and the player are enabled, so the player starts from its reset state.
        if (player) player->OnReset();
        self->_scriptUtility.EnableAllScripts(levelRoot, true);
        // The scripts are live from here on, but a time scale of zero holds the rail and the
        // movement flag below holds the player. Both are released after the standard intro.
        c.RailController()->SetRailTimeScale(0.0f);
        if (player) {
            player->SetEnabled(true);
            player->GetPlayerData().IsMovementEnabled = false;
        }
    }))
        co_return;
    // One more frame passes with the scripts enabled before the loading screen is hidden.
    co_await Platform::Wait::EndOfFrame();
    if (!self) co_return;
    if (auto* loading = ::Zephon::Neighbours::MenuServices::CurrentLoadingScreen()) loading->Hide();
    // A custom intro replaces the standard one and ends this routine. The steps further down,
    // which allow reloading, unlock movement and start the rail, do not run on this path.
    if (auto* intro = self->_customLevelIntro.Get()) {
        self->ApplyAtmosphericScattering();
        co_await intro->Intro();
        co_return;
    }
    co_await self->LevelIntro();
    co_await Platform::Wait::EndOfFrame();
    // The level may have gone during the intro or the wait after it, so it is checked again before
    // its container is used.
    if (!self) co_return;
    self->ApplyAtmosphericScattering();
    auto& c = *self->_scriptContainer;
    c.ReloadController()->SetIsReloadingAllowed(true);
    if (auto* player = MainFollower::Instance()->Player()) player->GetPlayerData().IsMovementEnabled = true;
    c.RailController()->SetRailTimeScale(1.0f);
}

Platform::Routine ZephonLevel::LevelIntro() { return _scriptContainer->TransitionController()->LevelIntro(); }

// The camera's global-fog effect does not exist yet: nothing to switch, and the scene's fog
// setting stays as it is, as when the effect reports no support.
void ZephonLevel::ApplyAtmosphericScattering() {}

// Gathering clears the list first, so entries from before the reload do not pile up. Without a
// video editor, or with one that cannot be reset, the cast gives null and the last step is
// skipped.
void ZephonLevel::OnLevelReload() {
    GatherInputReceivers();
    ApplyAtmosphericScattering();
    if (auto* editor = dynamic_cast<::Thornquill::StageCore::IResetableBehaviour*>(_videoEditor.Get())) editor->OnReset();
}

Platform::Behaviour* ZephonLevel::InitVideoEditor() {
    MainFollower* follower = MainFollower::Instance();
    if (!Platform::Application::DeveloperMode() || !follower) return nullptr;
    // The old rig is destroyed at once, not later, so that two objects called "VideoEditor" never
    // sit below the follower and a later Find cannot return the outdated one.
    if (Platform::Transform* old = follower->GetTransform()->Find("VideoEditor"))
        Platform::DestroyImmediate(old->GetSceneObject());
    Platform::SceneObject* rig = Platform::SceneObject::Create("VideoEditor", follower->GetTransform());
    // The camera is optional: if the template cannot be loaded or instantiated, the rig still gets
    // its component.
    if (auto cameraTemplate = Platform::Resources::Load<Platform::Template>("General/Camera")) {
        if (Platform::SceneObject* camera = Platform::Instantiate(cameraTemplate)) {
            camera->SetName("VideoEditorCamera");
            camera->GetTransform()->SetParent(rig->GetTransform(), false);
            camera->GetTransform()->SetLocalPosition(Platform::Vector3(0.0f));
            camera->GetTransform()->SetLocalRotation(Platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
            camera->GetTransform()->SetLocalScale(Platform::Vector3(1.0f));
            if (auto* culling = camera->GetComponent<::Zephon::Graphics::Behaviours::CameraLayerCulling>())
                Platform::DestroyImmediate(culling);
            // The follower's camera stays active while filming, and hears for both.
            if (auto* listener = camera->GetComponent<Platform::AudioListener>()) Platform::DestroyImmediate(listener);
            ApplyAtmosphericScattering();
            // The far plane is a fixed 2000 units, and the culling component has been removed
            // above. AdjustQuality works on the follower's main camera only, so it leaves this
            // value alone.
            if (auto* lens = camera->GetComponent<Platform::Camera>()) lens->farClipPlane = 2000.0f;
            camera->SetActive(false);
        }
    }
    // The component is created by its registered name, so this code needs no header of the video
    // editor and still builds without it. A null result means that nothing is registered under
    // that name.
    auto component = Platform::ComponentRegistry::Create("Zephon.VideoEditor.VideoEditorBehaviour");
    if (!component) {
        Platform::Debug::LogError("The video editor is not part of this build");
        return nullptr;
    }
    _videoEditor = dynamic_cast<Platform::Behaviour*>(rig->AddComponentInstance(std::move(component)));
    return _videoEditor.Get();
}

void ZephonLevel::AdjustQuality() {
    ::Zephon::Graphics::Performance::PerformanceManager::SetLevelMode();
    // Any missing link, be it the follower, its camera or the culling component, just skips the
    // adjustment, so this may be called before a follower exists.
    if (auto* follower = MainFollower::Instance())
        if (auto* camera = follower->MainCamera())
            if (auto* culling = camera->GetComponent<::Zephon::Graphics::Behaviours::CameraLayerCulling>())
                culling->AdjustFarClipPlaneToSettings();
    ApplyAtmosphericScattering();
}

// Fills the list in the order in which input is later delivered: receivers below the level root,
// then those below this object, then the player.
void ZephonLevel::GatherInputReceivers() {
    _inputReceivers.clear();
    // The interface pointer is stored as a Ref to its component, because that lets a destroyed
    // receiver be noticed later. A receiver that is not a component cannot be tracked this way and
    // is left out.
    auto add = [this](IAsyncInputReceiver* receiver) {
        if (auto* component = dynamic_cast<Platform::Component*>(receiver)) _inputReceivers.emplace_back(component);
    };
    if (_mainContainer)
        for (auto* receiver : _mainContainer->GetSceneObject()->GetComponentsInChildren<IAsyncInputReceiver>(false))
            add(receiver);
    for (auto* receiver : GetSceneObject()->GetComponentsInChildren<IAsyncInputReceiver>(false))
        if (receiver != this) add(receiver);
    if (auto* follower = MainFollower::Instance(); follower && follower->Player()) add(follower->Player());
    _receiversGathered = true;
}

// Builds a new list on each call and drops receivers that are gone: with three gathered and one
// destroyed since, two are returned. The cast back to the interface succeeds because only
// receivers were stored.
std::vector<IAsyncInputReceiver*> ZephonLevel::InputReceivers() const {
    std::vector<IAsyncInputReceiver*> out;
    for (const auto& ref : _inputReceivers)
        if (auto* component = ref.Get()) out.push_back(dynamic_cast<IAsyncInputReceiver*>(component));
    return out;
}

// Receivers are held weakly: a reload destroys the dynamic level before gathering again.
void ZephonLevel::OnAsyncTouch(Platform::Vector2 touchPoint) {
    // The loop walks its own copy of the list, so a receiver that causes a new gathering while
    // handling the touch does not invalidate the iteration.
    for (auto* receiver : InputReceivers()) receiver->OnAsyncTouch(touchPoint);
}

void ZephonLevel::OnAsyncShape(const std::vector<ShapeKind>& possibleShapes,
                               const std::vector<Platform::Vector2>& touchSamples) {
    for (auto* receiver : InputReceivers()) receiver->OnAsyncShape(possibleShapes, touchSamples);
}

void ZephonLevel::Update() {
    // The container is null if Awake found no main container; such a level ignores the pause
    // button.
    if (!_scriptContainer || !Platform::Input::GetButtonDown("Pause")) return;
    // The pause window lives below the level root: while the exit keeps the root dark it could
    // neither be seen nor closed, and the game would stay paused.
    if (_mainContainer && !_mainContainer->GetSceneObject()->ActiveInHierarchy()) return;
    if (auto* graphics = _scriptContainer->GraphicsController()) graphics->ShowPauseMenu();
}

}  // namespace Zephon::Logic::Controllers
