// Pointer input reaching widgets, slider drags and event bindings written in content.
#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/imgui/Gui.h"
#include "platform/ui/imgui/GuiSystem.h"
#include "tests/platform/ui/UiFixture.h"

using namespace UiTest;
using Platform::Testing::World;

namespace UiTest {

// What content binds buttons to.
class MenuProbe : public Behaviour {
public:
    // One entry for each handled call, in call order, so a test can check both which bindings ran
    // and in what sequence.
    std::vector<std::string> calls;
    void Open() { calls.push_back("Open"); }
    void Choose(const std::string& what) { calls.push_back("Choose " + what); }
    void SetLevel(int level) { calls.push_back("SetLevel " + std::to_string(level)); }
    // FormatFloat writes 0.5 as "0.5", which the binding test expects; std::to_string would give
    // "0.500000".
    void Volume(float v) { calls.push_back("Volume " + FormatFloat(v)); }
    // Throws so that a test can see a failing handler logged while the bindings after it still
    // run.
    void Fail() { throw std::runtime_error("handler failed"); }
};

}  // namespace UiTest

// Content refers to this type as "UiTest.MenuProbe", with a dot in place of the C++ scope
// operator, so renaming the class or its namespace breaks the JSON further down.
VELKORIA_COMPONENT(UiTest::MenuProbe);
// A binding finds its method by the name registered here. The parameter type decides how the
// argument text is read: Choose takes it as it is, SetLevel needs a whole number and Volume a
// decimal one.
VELKORIA_METHOD(UiTest::MenuProbe, Open);
VELKORIA_METHOD(UiTest::MenuProbe, Choose);
VELKORIA_METHOD(UiTest::MenuProbe, SetLevel);
VELKORIA_METHOD(UiTest::MenuProbe, Volume);
VELKORIA_METHOD(UiTest::MenuProbe, Fail);

namespace {

// Collects the names of clicked buttons in click order, so one list shows both who took a click
// and that nobody else did.
struct Clicks {
    std::vector<std::string> log;
    void Watch(Button* b) {
        // The listener keeps a pointer to this object, so a Clicks must stay in place, neither
        // moved nor destroyed, for as long as its buttons can be clicked. The name is read once,
        // when watching begins.
        b->onClick.AddListener([this, name = b->Name()] { log.push_back(name); });
    }
};

// The result is dereferenced without a check, so the button must be one that has a place on the
// screen.
Vector2 CentreOf(Button* b) { return *EventSystem::ScreenCenterOf(*b->GetSceneObject()); }

TEST(EventSystemTest, AClickReachesTheTopmostWidgetOnly) {
    World w;
    Canvas* canvas = OverlayCanvas();
    Clicks clicks;
    // Measured from the middle of the canvas, Back spans x -200 to 200 and Front, centred at 50,
    // spans -50 to 150. Front is made second and so lies on top where they overlap.
    Button* back = MakeButton("Back", canvas->GetSceneObject(), {0, 0}, {400, 200});
    Button* front = MakeButton("Front", canvas->GetSceneObject(), {50, 0}, {200, 100});
    clicks.Watch(back);
    clicks.Watch(front);

    EXPECT_TRUE(w.Press("Canvas/Front"));
    w.TapScreen(CentreOf(back) + Vector2(-150, 0));  // only the back one lies there
    EXPECT_EQ(clicks.log, (std::vector<std::string>{"Front", "Back"}));
    // Pressing the back one's middle lands on the front one, as a finger would.
    EXPECT_FALSE(w.Press("Canvas/Back"));
    EXPECT_EQ(clicks.log.back(), "Front");

    struct Case {
        const char* what;
        std::function<void()> set, undo;
        const char* expected;  // who takes a tap on the front button's middle
    };
    // Each case changes one thing about who can take a tap, then puts it back. The tap lands at x
    // 50, which is inside Back's -200 to 200 as well, so whenever Front lets the ray through, Back
    // is there to take it. Being not interactable is different: Front no longer clicks, but it
    // still stops the ray.
    const Case cases[] = {
        {"not a raycast target", [&] { front->GetComponent<Image>()->raycastTarget = false; },
         [&] { front->GetComponent<Image>()->raycastTarget = true; }, "Back"},
        {"a group that lets rays through",
         [&] { front->GetSceneObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
         [&] { DestroyImmediate(front->GetComponent<CanvasGroup>()); }, "Back"},
        {"not interactable: it still covers the one behind", [&] { front->SetInteractable(false); },
         [&] { front->SetInteractable(true); }, ""},
        {"a group that is not interactable", [&] { front->GetSceneObject()->AddComponent<CanvasGroup>()->interactable = false; },
         [&] { DestroyImmediate(front->GetComponent<CanvasGroup>()); }, ""},
        {"inactive", [&] { front->GetSceneObject()->SetActive(false); }, [&] { front->GetSceneObject()->SetActive(true); }, "Back"},
        {"input off below the root", [&] { canvas->GetSceneObject()->AddComponent<EventSystem>()->SetEnabled(false); },
         [&] { DestroyImmediate(canvas->GetSceneObject()->GetComponent<EventSystem>()); }, ""},
    };
    // Taken once, before the loop, so that the tap does not depend on asking for the centre of a
    // button that a case has switched off.
    const Vector2 point = CentreOf(front);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clicks.log.clear();
        c.set();
        w.TapScreen(point);
        // Undone before the next case starts, so the cases do not add up and their order does not
        // matter.
        c.undo();
        // expected[0] is the terminating null when the string is empty; that case becomes an empty
        // log instead of a log holding one blank name.
        EXPECT_EQ(clicks.log, c.expected[0] ? std::vector<std::string>{c.expected} : std::vector<std::string>{});
    }
}

TEST(EventSystemTest, AHigherSortingOrderLiesOnTop) {
    World w;
    Canvas* low = OverlayCanvas("Low");
    Canvas* high = OverlayCanvas("High");
    high->sortingOrder = 5;
    // Made later, but below by its order.
    Canvas* later = OverlayCanvas("Later");
    Clicks clicks;
    // The three buttons cover the same rectangle on their canvases, so only the order of the
    // canvases can decide who gets the tap.
    clicks.Watch(MakeButton("A", low->GetSceneObject(), {0, 0}, {100, 100}));
    clicks.Watch(MakeButton("B", high->GetSceneObject(), {0, 0}, {100, 100}));
    clicks.Watch(MakeButton("C", later->GetSceneObject(), {0, 0}, {100, 100}));
    // Tap takes fractions of the screen, unlike TapScreen, which takes a screen position.
    w.Tap({0.5f, 0.5f});  // the middle of the screen
    EXPECT_EQ(clicks.log, std::vector<std::string>{"B"});
}

TEST(EventSystemTest, AClickNeedsPressAndReleaseOnTheSameWidget) {
    World w;
    Canvas* canvas = OverlayCanvas();
    Clicks clicks;
    Button* a = MakeButton("A", canvas->GetSceneObject(), {-300, 0}, {200, 100});
    Button* b = MakeButton("B", canvas->GetSceneObject(), {300, 0}, {200, 100});
    clicks.Watch(a);
    clicks.Watch(b);
    auto& in = w.Input();
    // The last argument spreads the events over frames: down at 0, move at 1, up at 2. The first
    // step below therefore leaves A held, and the next two carry the finger to B and lift it
    // there.
    in.TouchDown(CentreOf(a), 0, 0);
    in.TouchMove(CentreOf(b), 0, 1);
    in.TouchUp(0, 2);
    w.Step(1);
    EXPECT_TRUE(a->IsPressed());
    EXPECT_EQ(a->GetComponent<Image>()->tint, a->colors.pressedColor);
    w.Step(2);
    EXPECT_FALSE(a->IsPressed());
    // A saw the press without the release and B the release without the press, so neither counts
    // as clicked.
    EXPECT_TRUE(clicks.log.empty());
    // The mouse works as the pointer too.
    in.MouseMove(CentreOf(b), 0);
    in.MouseDown(0, 0);
    in.MouseUp(0, 1);
    w.Step(2);
    EXPECT_EQ(clicks.log, std::vector<std::string>{"B"});
}

// Draws one immediate-mode button over the middle of the screen.
class GuiButton : public Behaviour {
public:
    int clicks = 0;
    void OnImmediateGui() override {
        // Spans x 860 to 1060 and y 490 to 590. Being centred on (960, 540), it covers the same
        // pixels whether y is counted from the top or from the bottom.
        if (Gui::Button(Rect(860, 490, 200, 100), "Gui")) ++clicks;
    }
};

// Hears the presses that reach its collider.
class PressCounter : public Behaviour {
public:
    int presses = 0;
    void OnPointerDown(PointerEventData&) override { ++presses; }
};

// A press belongs to the one that takes it: the gui's control over the canvas, the canvas
// widget over the scene, and the scene only where neither lies.
TEST(EventSystemTest, APressReachesOnlyTheTopmostOfGuiCanvasAndScene) {
    // The collider is hit by a ray through the screen point, which needs a camera to cast it from.
    World::Options o;
    o.mainCamera = true;
    World w(o);
    Canvas* canvas = OverlayCanvas();
    Clicks clicks;
    clicks.Watch(MakeButton("Under", canvas->GetSceneObject(), {0, 0}, {600, 300}));
    auto* gui = SceneObject::Create("Gui")->AddComponent<GuiButton>();
    SceneObject* scene = SceneObject::Create("Scene");
    scene->GetTransform()->SetPosition(Vector3(0, 0, 15));
    scene->AddComponent<BoxCollider>()->SetSize(Vector3(40, 20, 2));  // fills the whole view
    auto* behind = scene->AddComponent<PressCounter>();
    w.Step(2);  // the gui has drawn its button
    struct Case {
        Vector2 at;
        int gui, canvas, scene;
    };
    // The canvas button spans x 660 to 1260 and the gui one 860 to 1060. At x 960 both lie under
    // the tap and the gui takes it; 1210 is past the gui but still on the canvas button; (100,
    // 100) is clear of both and reaches the collider, which lies behind all three points.
    const Case cases[] = {{{960, 540}, 1, 0, 0}, {{960 + 250, 540}, 0, 1, 0}, {{100, 100}, 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        // The counters run on from case to case, so each tap is judged by the difference it makes.
        const int guiBefore = gui->clicks, canvasBefore = static_cast<int>(clicks.log.size()),
                  sceneBefore = behind->presses;
        w.TapScreen(c.at);
        EXPECT_EQ(gui->clicks - guiBefore, c.gui);
        EXPECT_EQ(static_cast<int>(clicks.log.size()) - canvasBefore, c.canvas);
        EXPECT_EQ(behind->presses - sceneBefore, c.scene);
    }
}

// Builds a bar 1000 wide and 40 high. Fill and handle sit in an area that stretches over the whole
// bar, so their x anchors are fractions of its length, and the slider can show its value by moving
// anchors alone. Both rects are handed back through the out parameters for the tests to inspect.
Slider* MakeSlider(SceneObject* parent, RectTransform** fill, RectTransform** handle) {
    SceneObject* o = nullptr;
    Element("Slider", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 40}, &o);
    o->AddComponent<Image>();
    SceneObject* area = nullptr;
    Element("Fill Area", o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &area);
    SceneObject* f = nullptr;
    *fill = Element("Fill", area, {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &f);
    // With the fill out of the raycast and no image on the handle, the bar's own image is the one
    // that takes the press.
    f->AddComponent<Image>()->raycastTarget = false;
    *handle = Element("Handle", area, {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {20, 0});
    auto* s = o->AddComponent<Slider>();
    s->fillRect = Ref<RectTransform>(*fill);
    s->handleRect = Ref<RectTransform>(*handle);
    return s;
}

TEST(SliderTest, DraggingSetsTheValueAlongTheBar) {
    World w;
    Canvas* canvas = OverlayCanvas();
    RectTransform *fill = nullptr, *handle = nullptr;
    Slider* s = MakeSlider(canvas->GetSceneObject(), &fill, &handle);
    s->SetMaxValue(10);
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    // The bar runs from x 460 to 1460 on the screen.
    w.Drag("Canvas/Slider", {460 + 750, 540});
    // 1210 lies 750 from the left end at 460, which is 0.75 of the length and so 7.5 in a range of
    // 0 to 10. The same 0.75 shows up in the anchors of the fill and the handle.
    EXPECT_FLOAT_EQ(s->Value(), 7.5f);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.75f);
    EXPECT_FLOAT_EQ(handle->anchorMin.x, 0.75f);
    EXPECT_FALSE(seen.empty());
    EXPECT_FLOAT_EQ(seen.back(), 7.5f);

    s->SetWholeNumbers(true);
    // Switching to whole numbers rounds the current value at once, from 7.5 to 8, without waiting
    // for the next drag.
    EXPECT_FLOAT_EQ(s->Value(), 8.0f);
    w.Drag("Canvas/Slider", {2000, 540});  // past the end: the maximum
    EXPECT_FLOAT_EQ(s->Value(), 10.0f);
    seen.clear();
    // Neither call may notify: the first is silent by design, and the second finds the value
    // already at 3, so there is no change to tell.
    s->SetValueWithoutNotify(3);
    s->SetValue(3);
    EXPECT_TRUE(seen.empty());
    s->SetValue(-5);
    // -5 is clamped to the minimum first, and listeners hear the clamped 0, once.
    EXPECT_EQ(seen, std::vector<float>{0.0f});
    s->SetInteractable(false);
    // The right end of the bar would give 10, so a value still at 0 shows that the drag was
    // ignored.
    w.Drag("Canvas/Slider", {1460, 540});
    EXPECT_FLOAT_EQ(s->Value(), 0.0f);
}

TEST(ToggleTest, AGroupKeepsOneTabOnAndShowsItsContent) {
    World w;
    Canvas* canvas = OverlayCanvas();
    auto* group = canvas->GetSceneObject()->AddComponent<ToggleGroup>();
    std::vector<Tab*> tabs;
    std::vector<SceneObject*> pages;
    // The tabs are centred at x -200, 0 and 200 and are 100 wide, so they do not overlap and a
    // press on one cannot land on another.
    for (int i = 0; i < 3; ++i) {
        SceneObject* page = SceneObject::Create("Page " + std::to_string(i), canvas->GetTransform());
        pages.push_back(page);
        SceneObject* o = nullptr;
        Element("Tab" + std::to_string(i), canvas->GetSceneObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                {-200.0f + 200.0f * static_cast<float>(i), 0}, {100, 100}, &o);
        o->AddComponent<Image>();
        auto* tab = o->AddComponent<Tab>();
        tab->targetContent = Ref<SceneObject>(page);
        tab->group = Ref<ToggleGroup>(group);
        group->RegisterToggle(tab);
        // Only the first tab starts on, so the group has exactly one from the beginning.
        tab->SetIsOn(i == 0);
        tabs.push_back(tab);
    }
    // Hidden by hand so that the pages agree with the tabs before the first press, and a page that
    // changes afterwards does so because of that press.
    pages[1]->SetActive(false);
    pages[2]->SetActive(false);
    EXPECT_TRUE(w.Press("Canvas/Tab2"));
    // Only Tab2 was pressed. The group turns the first tab off, and each tab's page follows its
    // state.
    EXPECT_FALSE(tabs[0]->IsOn());
    EXPECT_TRUE(tabs[2]->IsOn());
    EXPECT_FALSE(pages[0]->ActiveSelf());
    EXPECT_TRUE(pages[2]->ActiveSelf());
    // Tapping the tab that is on leaves it on.
    w.Press("Canvas/Tab2");
    EXPECT_TRUE(tabs[2]->IsOn());
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{tabs[2]});
}

TEST(DropdownTest, AClickOpensTheListAndAnEntryChoosesIt) {
    World w;
    Canvas* canvas = OverlayCanvas();
    SceneObject* o = nullptr;
    Element("World", canvas->GetSceneObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {300, 50}, &o);
    o->AddComponent<Image>();
    SceneObject* caption = nullptr;
    Element("Label", o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &caption);
    auto* d = o->AddComponent<Dropdown>();
    // The caption is set before the options are added, so it can show the first one without
    // anything being chosen.
    d->captionText = Ref<Text>(caption->AddComponent<Text>());
    d->AddOptions({"Aurin", "Belkar", "Cyrr"});
    std::vector<int> chosen;
    d->onValueChanged.AddListener([&](int v) { chosen.push_back(v); });
    EXPECT_EQ(d->captionText->GetText(), "Aurin");
    EXPECT_TRUE(w.Press("Canvas/World"));
    ASSERT_TRUE(d->IsExpanded());
    // The open list is a child of the dropdown, and its entries are named by zero-based index and
    // text, so the third option is "Item 2: Cyrr" and its choice is reported as 2.
    EXPECT_TRUE(w.Press("Canvas/World/Dropdown List/Item 2: Cyrr"));
    w.Step();
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(chosen, std::vector<int>{2});
    EXPECT_EQ(d->captionText->GetText(), "Cyrr");
    d->ClearOptions();
    EXPECT_EQ(d->captionText->GetText(), "");
}

TEST(ProgressAndWindowTest, BarsShowTheirStepsAndWindowsFadeInRealTime) {
    World w;
    Canvas* canvas = OverlayCanvas();
    SceneObject* o = nullptr;
    Element("Bar", canvas->GetSceneObject(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 20}, &o);
    auto* bar = o->AddComponent<SteppedProgressBar>();
    bar->fillImage = Ref<Image>(o->AddComponent<Image>());
    bar->SetSteps(4);
    bar->SetCurrentStep(3);
    // Three steps out of four: 3 / 4 = 0.75.
    EXPECT_FLOAT_EQ(bar->fillImage->fillAmount, 0.75f);
    bar->SetSteps(1);
    bar->SetCurrentStep(0);
    // The fill can also be given directly as a fraction, here while the bar stands at step 0 of 1.
    bar->SetFillAmount(1);
    EXPECT_FLOAT_EQ(bar->Shown(), 1.0f);

    SceneObject* win = nullptr;
    Element("Window", canvas->GetSceneObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &win);
    auto* window = win->AddComponent<UIWindow>();
    window->duration = 0.25f;
    Time::SetTimeScale(0.0f);  // paused: the window still animates
    window->Hide();
    // Hide only starts the fade. The object has to stay active while it fades and is switched off
    // at the end.
    EXPECT_TRUE(win->ActiveSelf());
    w.Step(8);
    // After 8 steps the fade is under way; 10 more take it past its 0.25 s, although game time has
    // not moved.
    EXPECT_LT(win->GetComponent<CanvasGroup>()->alpha, 1.0f);
    w.Step(10);
    EXPECT_FALSE(win->ActiveSelf());
    // With true, the window is back at full alpha at once; no step lies between this call and the
    // checks.
    window->Show(true);
    EXPECT_TRUE(win->ActiveSelf());
    EXPECT_FLOAT_EQ(win->GetComponent<CanvasGroup>()->alpha, 1.0f);
    // The scale is set by a static call, not on this world, so the test puts it back itself.
    Time::SetTimeScale(1.0f);
}

// Three widgets bound to one probe. Play calls two methods in order, the second with a fixed
// argument. Level gives no argument, so the dropdown's own value is passed on. Broken lists four
// bindings that fail in different ways and then one that works; the good one stands last so that
// it runs only if the failures before it are passed over. At x -400, 0 and 400 with a width of
// 200, the widgets do not cover one another.
const char* c_boundMenu = R"([
  {"name": "Menu", "components": [{"type": "UiTest.MenuProbe"}]},
  {"name": "Canvas", "components": [
     {"type": "Platform.UI.RectTransform"}, {"type": "Platform.UI.Canvas"}, {"type": "Platform.UI.CanvasScaler"}],
   "children": [
     {"name": "Play", "components": [
        {"type": "Platform.UI.RectTransform", "fields": {"anchoredPosition": [-400, 0], "sizeDelta": [200, 100]}},
        {"type": "Platform.UI.Image"},
        {"type": "Platform.UI.Button", "fields": {"onClick": [
           {"target": "Menu", "component": "UiTest.MenuProbe", "method": "Open"},
           {"target": "Menu", "component": "UiTest.MenuProbe", "method": "Choose", "argument": "Belkar"}]}}]},
     {"name": "Level", "components": [
        {"type": "Platform.UI.RectTransform", "fields": {"anchoredPosition": [0, 0], "sizeDelta": [200, 100]}},
        {"type": "Platform.UI.Image"},
        {"type": "Platform.UI.Dropdown", "fields": {"options": ["a", "b", "c"], "onValueChanged": [
           {"target": "Menu", "component": "UiTest.MenuProbe", "method": "SetLevel"}]}}]},
     {"name": "Broken", "components": [
        {"type": "Platform.UI.RectTransform", "fields": {"anchoredPosition": [400, 0], "sizeDelta": [200, 100]}},
        {"type": "Platform.UI.Image"},
        {"type": "Platform.UI.Button", "fields": {"onClick": [
           {"target": "Menu", "component": "UiTest.MenuProbe", "method": "Vanish"},
           {"target": "Menu", "component": "UiTest.Nothing", "method": "Open"},
           {"target": "Menu", "component": "UiTest.MenuProbe", "method": "SetLevel", "argument": "three"},
           {"target": "Menu", "component": "UiTest.MenuProbe", "method": "Fail"},
           {"target": "Menu", "component": "UiTest.MenuProbe", "method": "Volume", "argument": "0.5"}]}}]}
   ]}
])";

TEST(BindingTest, ContentWiresWidgetsToRegisteredMethods) {
    World w;
    // The file name passed here is what later messages start with, so the checks on the log depend
    // on it.
    Content::BuildInto(Json::parse(c_boundMenu), "menus/test.json", *SceneManager::GetActiveScene());
    auto* probe = SceneObject::Find("Menu")->GetComponent<MenuProbe>();
    ASSERT_NE(probe, nullptr);
    // Broken's bad methods and argument raise no error while loading; they are told when the
    // button is clicked.
    EXPECT_TRUE(w.Errors().empty());
    EXPECT_TRUE(w.Press("Canvas/Play"));
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Open", "Choose Belkar"}));
    // The event's own value goes to a method that takes one.
    SceneObject::Find("Canvas/Level")->GetComponent<Dropdown>()->SetValue(2);
    // Setting the value from code fires the event just as choosing an entry does, and the 2 comes
    // from the event, as the binding has no argument.
    EXPECT_EQ(probe->calls.back(), "SetLevel 2");

    probe->calls.clear();
    EXPECT_TRUE(w.Press("Canvas/Broken"));
    // Each bad binding is told with its file and object path and skipped; the rest still run.
    const std::string where = "menus/test.json: Canvas/Broken: Platform.UI.Button.onClick: binding ";
    EXPECT_TRUE(w.HasLog(where + "UiTest.MenuProbe.Vanish: no such bindable method"));
    EXPECT_TRUE(w.HasLog(where + "UiTest.Nothing.Open: no such bindable method"));
    EXPECT_TRUE(w.HasLog(where + "UiTest.MenuProbe.SetLevel: argument 'three' is no whole number"));
    EXPECT_TRUE(w.HasLogContaining("handler failed"));
    // One entry from five bindings: "three" did not turn into a call with some default number, and
    // the exception did not stop Volume.
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Volume 0.5"});
}

TEST(BindingTest, AMissingTargetIsLoggedAtLoadAndAtTheClick) {
    World w;
    // No object here is called "Nowhere". Unlike a wrong method name, a missing target is already
    // reported at load, where the message points to the target field; the click then reports it
    // again, naming the method that could not be called.
    Content::BuildInto(Json::parse(R"([{"name": "Canvas", "components": [{"type": "Platform.UI.Canvas"}], "children": [
        {"name": "B", "components": [{"type": "Platform.UI.RectTransform"}, {"type": "Platform.UI.Image"},
          {"type": "Platform.UI.Button", "fields": {"onClick": [{"target": "Nowhere", "component": "UiTest.MenuProbe", "method": "Open"}]}}]}]}])"),
              "menus/missing.json", *SceneManager::GetActiveScene());
    EXPECT_TRUE(w.HasLogContaining("menus/missing.json: Canvas/B: Platform.UI.Button.onClick.target: dangling reference 'Nowhere'"));
    // The press still counts as reaching the button, even though its only binding has nothing to
    // call.
    EXPECT_TRUE(w.Press("Canvas/B"));
    EXPECT_TRUE(w.HasLog("menus/missing.json: Canvas/B: Platform.UI.Button.onClick: binding UiTest.MenuProbe.Open: the target object is missing"));
}

}  // namespace
