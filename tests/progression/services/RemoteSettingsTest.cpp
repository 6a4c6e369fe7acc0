#include <array>
#include <limits>
#include <map>
#include <string>

#include "ServicesFixture.h"
#include "platform/prefs/Preferences.h"

using Platform::Preferences;
using Platform::Services::RemoteSettings;
using Zephon::MenuLogic::RemoteSettings::DifficultySettings;
using Zephon::MenuLogic::RemoteSettings::RemoteSettingsManager;

namespace {

// beginner, normal, ultra-hard; each speed / offensive time / beam rotation speed
std::array<float, 9> Read() {
    auto& s = RemoteSettingsManager::DifficultySettings();
    return {s.BeginnerSpeedFactor(),   s.BeginnerOffensiveTimeFactor(),  s.BeginnerBeamRotationSpeedFactor(),
            s.NormalSpeedFactor(),     s.NormalOffensiveTimeFactor(),    s.NormalBeamRotationSpeedFactor(),
            s.UltraHardSpeedFactor(),  s.UltraHardOffensiveTimeFactor(), s.UltraHardBeamRotationSpeedFactor()};
}

const std::array<float, 9> c_defaults = {0.75f, 1.25f, 0.5f, 1.0f, 1.0f, 0.75f, 1.25f, 0.75f, 1.0f};

}  // namespace

using RemoteSettingsTest = ServicesTest;

TEST_F(RemoteSettingsTest, DefaultsApplyUntilSomethingIsDeliveredAndReadingWritesNothing) {
    Spawn<RemoteSettingsManager>();
    world.Step(5);
    EXPECT_EQ(Read(), c_defaults);
    EXPECT_FALSE(Preferences::HasKey("RemoteSettingsManager.NormalSpeedFactor"));
    EXPECT_TRUE(world.HasLog("Remote Settings sucessfully initialized!"));
    EXPECT_FALSE(world.HasLog("Remote settings update"));
}

TEST_F(RemoteSettingsTest, DeliveryOverwritesEveryFactorAndSurvivesARestart) {
    Spawn<RemoteSettingsManager>();
    Spawn<RemoteSettingsManager>("Later scene");  // neither subscribes again nor logs
    EXPECT_EQ(world.CountLogs("Remote Settings sucessfully initialized!"), 1);
    RemoteSettings::Deliver({{"BeginnerSpeedFactor", 0.5f}, {"BeginnerOffensiveTimeFactor", 1.5f},
                             {"BeginnerBeamRotationSpeedFactor", 0.25f}, {"NormalSpeedFactor", 1.1f},
                             {"NormalOffensiveTimeFactor", 0.9f}, {"NormalBeamRotationSpeedFactor", 0.8f},
                             {"UltraHardSpeedFactor", 1.5f}, {"UltraHardOffensiveTimeFactor", 0.5f},
                             {"UltraHardBeamRotationSpeedFactor", -2.0f}});
    world.Step();
    EXPECT_EQ(world.CountLogs("Remote settings update"), 1);
    const std::array<float, 9> delivered = {0.5f, 1.5f, 0.25f, 1.1f, 0.9f, 0.8f, 1.5f, 0.5f, -2.0f};
    EXPECT_EQ(Read(), delivered);

    Restart();  // no network this time: the flushed values stay in force
    Spawn<RemoteSettingsManager>();
    world.Step(3);
    EXPECT_EQ(Read(), delivered);

    // a partial delivery resets every factor it lacks to its default, not to the last value;
    // a value that is not a number keeps the default as well
    RemoteSettings::Deliver({{"NormalSpeedFactor", 1.2f}, {"UltraHardSpeedFactor", std::numeric_limits<float>::quiet_NaN()}});
    world.Step();
    auto expected = c_defaults;
    expected[3] = 1.2f;
    EXPECT_EQ(Read(), expected);
    Restart();
    EXPECT_EQ(Read(), expected);
}
