/*
 * Draws a time slider over the screen and lets the user scrub the follower timeline.
 * OnImmediateGui initialises the view on first use and then calls DrawGUI, which shows the
 * controller's time, draws the markers and writes a moved slider back to the controller and the
 * stored time. Markers come from a cached list of follower descriptions. The controller is either
 * injected through Load or found on the view's own object, and without one nothing is drawn.
 */
#include "devtools/timeline/TimeLineSceneView.h"

#include <fmt/format.h>

#include <cmath>
#include <typeinfo>

#include "encounters/enemy/WeaponTriggers.h"
#include "encounters/zones/battle/BattleZone.h"
#include "encounters/zones/defensive/DefensiveActionZone.h"
#include "encounters/zones/offensive/OffensiveActionZone.h"
#include "foundation/stagecore/persistence/Persistence.h"
#include "level/controllers/Checkpoint.h"
#include "level/rail/MainFollower.h"
#include "platform/core/SceneObject.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Texture.h"
#include "platform/ui/imgui/Gui.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "spline/curves/BasicFollower.h"
#include "spline/curves/FollowerController.h"

namespace Thornquill::CurveRuntime::CurveEditor {

using Platform::Color;
using Platform::Gui;
using Platform::GuiContent;
using Platform::Rect;

namespace {

// The match is on the registered name of the component's dynamic type, so a subclass registered
// under another name is not found.
bool HasComponentNamed(const Platform::SceneObject& o, std::string_view typeName) {
    for (auto* c : o.GetComponents<Platform::Component>())
        if (Platform::ComponentRegistry::NameOf(typeid(*c)) == typeName) return true;
    return false;
}

}  // namespace

void TimeLineSceneView::Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) {
    // A null container leaves the present controller in place.
    if (scriptContainer) _followerController = scriptContainer->FollowerController();
}

void TimeLineSceneView::Init(bool) {
    // This overwrites a controller set earlier through Load, so a caller that wants to keep one
    // must save it and put it back. It also has to come before the stored time is loaded, because
    // the controller's current time goes into that call.
    _followerController = GetSceneObject()->GetComponent<::Thornquill::CurveRuntime::FollowerController>();
    const float current = _followerController ? _followerController->GlobalTime() : 0.0f;
    _globalTime = ::Thornquill::StageCore::SaveSystem::Persistence::Load<float>(c_globalTimeKey, current);
    _isInitialized = true;
}

void TimeLineSceneView::OnImmediateGui() {
    if (!Platform::Application::DeveloperMode()) return;
    if (!_isInitialized) {
        // Remembered across Init, which replaces the reference with the component on this object.
        auto* injected = _followerController.Get();
        Init(true);
        if (injected) _followerController = injected;
        // Outside a level nobody loads the timeline: it collects the followers below the view.
        else if (auto* own = _followerController.Get(); own && own->Followers().empty()) own->Load({GetSceneObject()});
    }
    DrawGUI(Platform::Vector2(static_cast<float>(Platform::Screen::Width()), static_cast<float>(Platform::Screen::Height())),
            Platform::Application::IsPlaying());
}

std::string TimeLineSceneView::FormatTime(float seconds) {
    std::string text = fmt::format("{:.2f}", std::round(seconds * 100.0f) / 100.0f);
    // Zeros are stripped only behind a decimal point: 120 becomes "120.00", then "120." and at
    // last "120", not "12". Infinity and NaN print without a point and pass through unchanged.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    // A tiny negative time rounds to minus zero: -0.001 gives "-0.00", which is stripped to "-0".
    if (text == "-0") text = "0";
    return text;
}

std::optional<float> TimeLineSceneView::MarkerX(float startTime, float globalEndTime, float sliderWidth) {
    // Written as a negated comparison so that NaN is refused along with zero and negative lengths.
    if (!(globalEndTime > 0.0f) || !std::isfinite(globalEndTime)) return std::nullopt;
    // The 100 is the slider's left edge in DrawGUI. An event at 30 of 120 seconds on a 1000 wide
    // slider lands at 100 + 0.25 * 1000 = 350. The result is not clamped.
    return 100.0f + startTime / globalEndTime * sliderWidth;
}

TimeLineSceneView::ColorButtonDescription TimeLineSceneView::Describe(const Platform::SceneObject& o) {
    using namespace ::Zephon::Logic;
    const std::string& name = o.Name();
    // The first match wins, so the order of these tests is a priority: an object with both a
    // defensive trigger and a checkpoint is shown as defensive.
    if (o.GetComponent<ActionZones::DefensiveAction::DefensiveActionZoneTrigger>()) return {Color(0.0f, 0.88f, 1.0f, 1.0f), "Defensive (" + name + ")"};
    if (o.GetComponent<Behaviours::Followers::RailgunWeaponTrigger>()) return {Color(0.0f, 0.81f, 1.0f, 1.0f), "Railgun (" + name + ")"};
    if (o.GetComponent<Behaviours::Followers::BeamWeaponTrigger>()) return {Color(0.0f, 0.05f, 1.0f, 1.0f), "Railgun (" + name + ")"};
    if (o.GetComponent<ActionZones::OffensiveAction::OffensiveActionZoneTrigger>()) return {Color(1.0f, 0.27f, 0.33f, 1.0f), "Offensive (" + name + ")"};
    if (o.GetComponent<Behaviours::Followers::BattleZone>()) return {Color(1.0f, 0.0f, 0.16f, 1.0f), "Battle (" + name + ")"};
    if (HasComponentNamed(o, "Zephon.Story.StorySegmentTrigger")) return {Color(0.58f, 0.02f, 1.0f, 1.0f), "Story (" + name + ")"};
    if (o.GetComponent<Behaviours::Checkpoints::Checkpoint>()) return {Color(1.0f, 0.55f, 0.0f, 1.0f), "Checkpoint (" + name + ")"};
    if (HasComponentNamed(o, "Zephon.Audio.AudioSourcePlayEvent")) return {Color(1.0f, 0.01f, 0.94f, 1.0f), "Music (" + name + ")"};
    // Followers of no known kind still get a marker, white and with the bare name.
    return {Color::White(), name};
}

const std::vector<TimeLineSceneView::Marker>& TimeLineSceneView::Markers() {
    auto* controller = _followerController.Get();
    const void* list = controller ? static_cast<const void*>(&controller->Followers()) : nullptr;
    const size_t count = controller ? controller->Followers().size() : 0;
    // The cache holds while the list's address and its length both match. Without a controller
    // both sides are null and zero once the list is cleared, so the empty list is returned. Names
    // and colours are not read again while the cache holds.
    if (list == _markersOf && count == _markers.size()) return _markers;
    _markers.clear();
    _markersOf = list;
    if (!controller) return _markers;
    auto* mainFollower = ::Zephon::RailRuntime::MainFollower::Instance();
    const Platform::SceneObject* mainObject = mainFollower ? mainFollower->GetSceneObject() : nullptr;
    for (const auto& ref : controller->Followers()) {
        auto* follower = ref.Get();
        // Dead references and the main follower get no marker. With five followers, one of them
        // the main one, four markers remain; 4 differs from 5, so the next call builds the list
        // again.
        if (!follower || follower->GetSceneObject() == mainObject) continue;
        _markers.push_back({ref, Describe(*follower->GetSceneObject())});
    }
    // An empty list keeps the count check honest: a follower list of one main follower.
    if (_markers.size() != count) _markersOf = nullptr;
    return _markers;
}

void TimeLineSceneView::DrawMarkers(float w, float y) {
    auto* controller = _followerController.Get();
    // Must stay equal to the slider width in DrawGUI, or the markers drift from the times they
    // mark. At a width of 1280 it is 1100.
    const float sliderWidth = w - 180.0f;
    // Made once, on the first draw, and kept. White lets the GUI colour set below determine the
    // marker's colour.
    if (!_whiteTexture) {
        _whiteTexture = std::make_shared<Platform::Texture>(1, 1, Platform::TextureFormat::RGBA32, false);
        _whiteTexture->SetPixel(0, 0, Color::White());
        _whiteTexture->Apply();
    }
    for (const auto& marker : Markers()) {
        auto* follower = marker.follower.Get();
        // Followers whose start and end differ by more than 0.001 last for a while and get no
        // marker. The controller needs no null check below, since without one Markers() is empty.
        if (!follower || std::abs(follower->EndTime() - follower->StartTime()) > 0.001f) continue;
        const auto x = MarkerX(follower->StartTime(), controller->GlobalEndTime(), sliderWidth);
        // Leaves the whole loop because the end time is common to all markers: if one cannot be
        // placed, none can.
        if (!x) return;
        const Rect rect(*x, y - 10.0f, 10.0f, 10.0f);
        // The GUI colour is shared state, so it is put back before anything else is drawn.
        const Color before = Gui::color;
        Gui::color = marker.description.Color;
        Gui::DrawTexture(rect, _whiteTexture);
        Gui::color = before;
        // A button without a style or text carries the tooltip. It reaches 3 units past the marker
        // on each side, 16 by 16 in all, and its click result is ignored.
        Gui::Button(Rect(rect.x - 3.0f, rect.y - 3.0f, rect.width + 6.0f, rect.height + 6.0f),
                    GuiContent("", marker.description.Tooltip), Platform::GuiStyle::none());
    }
}

void TimeLineSceneView::DrawGUI(Platform::Vector2 viewportSize, bool) {
    auto* controller = _followerController.Get();
    if (!controller) return;
    const float w = viewportSize.x, h = viewportSize.y;
    Gui::color = Color(0.0f, 0.0f, 0.0f, 0.1f);
    Gui::Box(Rect(10.0f, h - 40.0f, w - 20.0f, 30.0f), GuiContent());
    Gui::color = Color::White();
    const float y = h - 30.0f;
    Gui::Label(Rect(10.0f, y, 50.0f, 20.0f), GuiContent("Time: "));
    Gui::Label(Rect(60.0f, y, 50.0f, 20.0f), GuiContent(FormatTime(controller->GlobalTime())));
    const float value = Gui::HorizontalSlider(Rect(100.0f, y, w - 180.0f, 20.0f), controller->GlobalTime(), 0.0f,
                                              controller->GlobalEndTime());
    Gui::Label(Rect(w - 70.0f, y, 55.0f, 20.0f), GuiContent(FormatTime(controller->GlobalEndTime()) + "s"));
    DrawMarkers(w, y);
    // Differences below 0.001 count as an untouched slider. Without this threshold, rounding in
    // the slider could write the time back and store it during ordinary drawing.
    if (std::abs(value - controller->GlobalTime()) >= 0.001f) {
        controller->SetGlobalTime(value);
        controller->Update();
        if (_globalTime) _globalTime->SetValue(value);
    }
}

void TimeLineSceneView::SetGlobalTimeToTimeLine() {
    // During play the stored time is applied only in the first 5 seconds, so a late call cannot
    // throw a running level back. Outside play there is no such limit.
    if (Platform::Application::IsPlaying() && Platform::Time::TimeSinceStart() > 5.0f) return;
    if (auto* controller = _followerController.Get(); controller && _globalTime) controller->SetGlobalTime(_globalTime->Value());
}

VELKORIA_COMPONENT(Thornquill::CurveRuntime::CurveEditor::TimeLineSceneView);

}  // namespace Thornquill::CurveRuntime::CurveEditor
