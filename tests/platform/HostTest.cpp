/*
 * Checks how a host starts, steps, restarts and quits. The engine keeps much of its state
 * process-wide, so a restart within one process has to reset every registered piece, and the tests
 * dirty such state or count calls and then look at it afterwards. Three tests go through the World
 * helper; the last builds a Host itself to pass in its own clock and present function.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Application.h"
#include "platform/host/Host.h"
#include "platform/math/ProcessState.h"
#include "platform/runtime/Time.h"
#include "platform/services/Popups.h"
#include "platform/services/ServiceClock.h"
#include "platform/services/ServiceSettings.h"
#include "platform/testing/World.h"

using namespace Platform;
using Platform::Testing::World;

namespace HostTests {

int g_moduleState = 0;
// Registers a name and a function that resets the variable. Restart must call it, which turns the
// 7 set below back into 0.
VELKORIA_PROCESS_STATE("HostTests.ModuleState", [] { g_moduleState = 0; });

// Counts the frame's work done for it by the input, render and gui modules.
class Counter : public Behaviour {
public:
    // Plain totals since creation; tests take differences between frames. touchedFrames counts
    // frames with a touch, not touches.
    int preRenders = 0, guis = 0, updates = 0, touchedFrames = 0;
    void Update() override {
        ++updates;
        if (Input::TouchCount() > 0) ++touchedFrames;
    }
    void OnPreRender() override { ++preRenders; }
    void OnImmediateGui() override { ++guis; }
};

std::string TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velkoria-host-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the string then holds the real path. On failure it is
    // empty, which the caller has to check; the caller also removes the folder.
    return mkdtemp(tmpl.data()) ? tmpl : std::string();
}

}  // namespace HostTests

using namespace HostTests;

TEST(HostTest, ARestartStartsEveryRegisteredStateAfresh) {
    World w;
    g_moduleState = 7;
    Application::SetPlatform(RuntimePlatform::Mobile);
    Time::SetTimeScale(0.5f);
    Screen::SetDpi(90.0f);
    Preferences::SetInt("unsaved", 1);
    Services::ServiceSettings::Override({{"popups", {{"autoAnswer", false}}}});
    Services::MessagePopup::Create("Title", "Text")->Show();
    bool ranLate = false;
    Services::ServiceClock::Later(0.5f, [&ranLate] { ranLate = true; });
    // Three frames are far less than the callback's half second, so it is still pending at the
    // restart.
    w.Step(3);

    w.Restart();
    EXPECT_EQ(g_moduleState, 0);
    EXPECT_EQ(Application::Platform(), RuntimePlatform::Desktop);
    EXPECT_EQ(Application::PersistentDataPath(), w.DataPath());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_NE(Screen::Dpi(), 90.0f);
    // The value was set but never saved, so it goes with the old run. Quitting saves the store, as
    // a later test shows.
    EXPECT_FALSE(Preferences::HasKey("unsaved"));
    EXPECT_EQ(Services::PopupHost::OpenMessage(), nullptr);
    EXPECT_EQ(Services::ServiceClock::PendingCount(), 0u);
    w.StepSeconds(1.0f);
    EXPECT_FALSE(ranLate);  // the old run's callback went with it
    auto names = ProcessState::Names();
    EXPECT_NE(std::find(names.begin(), names.end(), "HostTests.ModuleState"), names.end());
}

TEST(HostTest, EveryModuleWorksOncePerFrameAfterRestarts) {
    World::Options o;
    o.mainCamera = true;
    World w(o);
    w.Restart();
    w.Restart();
    w.CreateMainCamera();
    auto* c = SceneObject::Find("Main Camera")->AddComponent<Counter>();
    w.Step();  // Start
    // Baselines taken after two restarts: modules left over from an earlier run would push the
    // differences above one frame's work.
    int pre = c->preRenders, gui = c->guis;
    w.Step(2);
    EXPECT_EQ(c->preRenders - pre, 2);
    EXPECT_EQ(c->guis - gui, 2 * 2);  // a layout and a repaint pass each frame, and no second gui pass
    w.Tap(Vector2(0.5f, 0.5f));
    EXPECT_EQ(c->touchedFrames, 1);
}

TEST(HostTest, QuitRunsItsHooksOnceAndSavesTheStore) {
    World w;
    std::vector<std::string> order;
    w.GetHost().AddQuitHook([&order] { order.push_back("first"); });
    w.GetHost().AddQuitHook([&order] {
        order.push_back("second");
        Preferences::SetString("written at quit", "yes");
    });
    Preferences::SetInt("chosen", 3);
    w.GetHost().Quit();
    w.GetHost().Quit();
    // Hooks run last added first, and the second Quit does not run them again. The store is saved
    // after them, since a value written by a hook is still there after the restart.
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
    w.Restart();
    EXPECT_EQ(Preferences::GetInt("chosen", 0), 3);
    EXPECT_EQ(Preferences::GetString("written at quit", ""), "yes");
}

TEST(HostTest, TheHostChoosesTheClockAndPresentsEveryFrame) {
    std::string data = TempFolder();
    ASSERT_FALSE(data.empty());
    int presented = 0, clocks = 0;
    {
        Host::Options o;
        o.dataPath = data;
        // A factory rather than a clock: it is called once for Start and once for Restart, hence
        // two clocks at the end.
        o.clock = [&clocks] {
            ++clocks;
            return std::make_unique<FixedStepClock>(0.25f);
        };
        o.present = [&presented] { ++presented; };
        Host host(std::move(o));
        host.Start();
        EXPECT_TRUE(host.Step());
        EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.25f);
        Application::Quit();
        // The frame after a quit request still runs and is presented; false just tells the caller
        // to stop. With the steps before and after it, that makes three presented frames.
        EXPECT_FALSE(host.Step());
        host.Restart();
        EXPECT_FALSE(Application::QuitRequested());
        EXPECT_TRUE(host.Step());
    }
    EXPECT_EQ(presented, 3);
    EXPECT_EQ(clocks, 2);
    std::filesystem::remove_all(data);
}
