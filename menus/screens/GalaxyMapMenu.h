#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/scene/FieldVisitor.h"
#include "progression/neighbours/MenuServices.h"

namespace Platform {
class Camera;
class SceneObject;
class TextMesh;
}
namespace Platform::UI {
class Image;
class Text;
}
namespace Thornquill::StageCore::Timers {
class SchedulerTask;
}
namespace Zephon::Logic::SaveSystem {
class WorldSave;
}
namespace Zephon::Story {
class StorySegment;
}
namespace Zephon::MenuLogic {
class MenuStoryHandler;
}

namespace Zephon::MenuLogic::GalaxyMap {

// A world of the map: its key and the root of its marker.
struct GalaxyWorldConfiguration {
    std::string _worldKey;
    Platform::Ref<Platform::SceneObject> _worldRoot;
    void Fields(Platform::FieldVisitor& v) {
        v("_worldKey", _worldKey);
        v("_worldRoot", _worldRoot);
    }
    const std::string& WorldKey() const { return _worldKey; }
    Platform::SceneObject* WorldRoot() const { return _worldRoot.Get(); }
};

// The marker of an ordinary world: what was collected and the completion badges.
class GalaxyMapWorld : public Platform::Behaviour {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void Render(const Logic::SaveSystem::WorldSave& worldSave, int shardletCount);

private:
    Platform::Ref<Platform::UI::Text> _shardletText;
    Platform::Ref<Platform::UI::Text> _shardletUltraHardText;
    Platform::Ref<Platform::UI::Image> _levelCompleteImage;
    Platform::Ref<Platform::UI::Image> _levelCompleteUltraHardImage;
};

// The galaxy centre: open once every shard of the galaxy is collected.
class GalaxyCenterLevel : public Platform::Behaviour {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void Render(const Logic::SaveSystem::WorldSave& worldSave, bool isUnlocked, int total);

private:
    Platform::Ref<Platform::UI::Text> _travelCostText;
    Platform::Ref<Platform::UI::Image> _levelCompleteImage;
    Platform::Ref<Platform::UI::Image> _lockImage;
};

// Far outer space: open once every nova of the galaxy is collected.
class FarOuterSpaceLevel : public Platform::Behaviour {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void Render(const Logic::SaveSystem::WorldSave& worldSave, bool isUnlocked, int total);

private:
    Platform::Ref<Platform::UI::Text> _travelCostText;
    Platform::Ref<Platform::UI::Image> _levelCompleteUltraHardImage;
    Platform::Ref<Platform::UI::Image> _lockImage;
};

// The world selection: galaxy progress, one marker per unlocked world, the fade-in and the
// camera zoom into a world before a level starts.
class GalaxyMapMenu : public Platform::Behaviour, public IMenu {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

    void Show(bool animateMenu);
    void ShowLevelSelect(const std::string& worldKey);
    void ShowZoomAnimation(float transitionTime, std::function<void()> callbackAction);
    void Hide() override;
    void BackToMainMenu();

    // Alpha of every image, world text and canvas text (active ones) below root, and of the
    // line renderers' colours.
    static void SetAllRendererOpacities(Platform::SceneObject* root, float opacity);
    // Alpha of the first world text below root (a canvas text where there is none); 0 when
    // there is neither.
    static float GetRendererOpacity(Platform::SceneObject* root);

    bool IsGalaxyCenterUnlocked() const { return _isGalaxyCenterUnlocked; }
    bool IsFarOuterSpaceUnlocked() const { return _isFarOuterSpaceUnlocked; }

private:
    void ShowImmediate();
    void CheckStory();
    void PlayStory(std::vector<Story::StorySegment*> segments);
    void SetTextOpacities(float opacity);
    const GalaxyWorldConfiguration* FindUnlocked(const std::string& worldKey) const;
    void RememberBeforeZoom(Platform::Camera* camera);
    void UndoZoom();

    std::vector<GalaxyWorldConfiguration> _galaxyWorlds;
    Platform::Ref<Platform::UI::Text> _galaxyProgress;
    Platform::Ref<Platform::UI::Text> _galaxyShardletProgress;
    Platform::Ref<Platform::UI::Text> _galaxyShardletProgressUltraHard;
    Platform::Ref<Platform::UI::Image> _backgroundImage;
    Platform::Ref<MenuStoryHandler> _storyHandler;
    Platform::Ref<Story::StorySegment> _finishedPrefinalWorldStory;
    Platform::Ref<Story::StorySegment> _finishedGalaxyCenterWorldStory;
    Platform::Ref<Story::StorySegment> _notCollectedAllShardsStory;
    Platform::Ref<Story::StorySegment> _notCollectedAllNovasStory;
    Platform::Ref<Story::StorySegment> _notFinishedStory;

    std::vector<GalaxyWorldConfiguration> _unlockedGalaxyWorlds;
    bool _isGalaxyCenterUnlocked = false;
    bool _isFarOuterSpaceUnlocked = false;
    bool _hasAnimationTasks = false;
    int _animationStartFrame = -1;
    std::vector<std::shared_ptr<Thornquill::StageCore::Timers::SchedulerTask>> _animationTasks;
    // What a zoom changed (camera place, every colour below the screen), put back when the
    // screen hides: a refused level start returns to the menus instead of leaving the scene.
    std::vector<std::function<void()>> _undoZoom;
};

}  // namespace Zephon::MenuLogic::GalaxyMap
