#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/stagecore/persistence/IPersistentObject.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "level/controllers/IZephonBehavior.h"

namespace Platform {
class SceneObject;
class Texture;
}  // namespace Platform

namespace Thornquill::CurveRuntime {
class FollowerController;
class BasicFollower;
}  // namespace Thornquill::CurveRuntime

namespace Thornquill::CurveRuntime::CurveEditor {

class ISceneViewGUI {
public:
    virtual ~ISceneViewGUI() = default;
    virtual bool IsInitialized() const = 0;
    virtual void DrawGUI(Platform::Vector2 viewportSize, bool inGame) = 0;
};

// An overlay drawn over the scene. The scene editor's registry has nothing to do in the game.
class SceneViewGUI : public Platform::Behaviour, public ISceneViewGUI {
public:
    bool IsInitialized() const override { return _isInitialized; }
    virtual void Init(bool inGame) = 0;
    static void RegisterInstance(ISceneViewGUI*) {}
    static void UnregisterInstance(ISceneViewGUI*) {}

protected:
    bool _isInitialized = false;
};

// A time slider over the follower timeline with a coloured marker for every one-shot rail
// event. In the game it is drawn in developer mode only.
class TimeLineSceneView : public SceneViewGUI, public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    static constexpr const char* c_globalTimeKey = "FollowerSceneView.GlobalTime";

    struct ColorButtonDescription {
        Platform::Color Color;
        std::string Tooltip;
        ColorButtonDescription(Platform::Color color, std::string tooltip) : Color(color), Tooltip(std::move(tooltip)) {}
    };

    void Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) override;
    void Init(bool inGame) override;
    void DrawGUI(Platform::Vector2 viewportSize, bool inGame) override;
    void SetGlobalTimeToTimeLine();
    void OnImmediateGui() override;

    // The marker's left edge for an event at startTime on a slider from x = 100 of the width;
    // nothing while the timeline has no length.
    static std::optional<float> MarkerX(float startTime, float globalEndTime, float sliderWidth);
    static ColorButtonDescription Describe(const Platform::SceneObject& follower);
    // Hundredths without trailing zeros: 12.5, 120, 0.25.
    static std::string FormatTime(float seconds);

    ::Thornquill::CurveRuntime::FollowerController* FollowerController() const { return _followerController.Get(); }

private:
    struct Marker {
        Platform::Ref<::Thornquill::CurveRuntime::BasicFollower> follower;
        ColorButtonDescription description;
    };
    void DrawMarkers(float w, float y);
    const std::vector<Marker>& Markers();

    std::shared_ptr<::Thornquill::StageCore::SaveSystem::IPersistentObject<float>> _globalTime;
    Platform::Ref<::Thornquill::CurveRuntime::FollowerController> _followerController;
    std::shared_ptr<Platform::Texture> _whiteTexture;
    // The descriptions, made again when the timeline collects its followers anew.
    std::vector<Marker> _markers;
    const void* _markersOf = nullptr;
};

}  // namespace Thornquill::CurveRuntime::CurveEditor
