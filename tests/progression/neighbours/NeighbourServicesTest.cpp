/*
 * Exercises two static registries through which other parts of the game supply a graphics fidelity
 * and a main follower. Before anything is registered, the first answers with a default derived
 * from the platform and the second with null. Registrations are static and outlast a test, so the
 * fixture clears them after each one.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Application.h"
#include "progression/neighbours/LevelServices.h"
#include "progression/neighbours/PresentationServices.h"

using namespace Zephon::Neighbours;
using Platform::Application;
using Platform::RuntimePlatform;

namespace {

class NeighbourServicesTest : public ::testing::Test {
protected:
    void TearDown() override {
        PresentationServices::Reset();
        LevelServices::Reset();
        Application::Reset();
    }
};

TEST_F(NeighbourServicesTest, FidelityFollowsThePlatformKindUntilPresentationRegisters) {
    // The default drops to 0.5 only when the platform is mobile and the application is playing;
    // either condition alone leaves it at 1.
    struct Case {
        RuntimePlatform platform;
        bool playing;
        float fidelity;
    } cases[] = {{RuntimePlatform::Desktop, true, 1.0f},
                 {RuntimePlatform::Mobile, true, 0.5f},
                 {RuntimePlatform::Mobile, false, 1.0f},  // the authoring environment
                 {RuntimePlatform::Desktop, false, 1.0f}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mobile " << (c.platform == RuntimePlatform::Mobile) << " playing "
                                        << c.playing);
        Application::SetPlatform(c.platform);
        Application::SetIsPlaying(c.playing);
        EXPECT_EQ(PresentationServices::GetApproximateGraphicsFidelity(), c.fidelity);
    }

    // Puts the default at 0.5, so that the provider's 0.75 can be told apart from it.
    Application::SetPlatform(RuntimePlatform::Mobile);
    Application::SetIsPlaying(true);
    PresentationServices::SetGraphicsFidelityProvider([] { return 0.75f; });
    EXPECT_EQ(PresentationServices::GetApproximateGraphicsFidelity(), 0.75f);
    // The default stays available beside a registered provider and does not change with it.
    EXPECT_EQ(PresentationServices::DefaultGraphicsFidelity(), 0.5f);
    // Registering null removes the provider and brings the default back.
    PresentationServices::SetGraphicsFidelityProvider(nullptr);
    EXPECT_EQ(PresentationServices::GetApproximateGraphicsFidelity(), 0.5f);
}

class FakeFollower : public IMainFollower {
public:
    Platform::Camera* MainCamera() override { return camera; }
    Platform::Camera* camera = nullptr;
};

TEST_F(NeighbourServicesTest, TheMainFollowerIsAbsentUntilTheLevelRegistersIt) {
    EXPECT_EQ(LevelServices::MainFollowerInstance(), nullptr);
    FakeFollower follower;
    IMainFollower* current = nullptr;  // no level loaded yet
    // The lambda captures the pointer by reference, so the later assignment is seen without
    // registering again. The service must therefore ask the provider on each call and not keep its
    // first answer.
    LevelServices::SetMainFollowerProvider([&] { return current; });
    EXPECT_EQ(LevelServices::MainFollowerInstance(), nullptr);
    current = &follower;
    EXPECT_EQ(LevelServices::MainFollowerInstance(), &follower);
    // Also drops the lambda while the locals it refers to still exist.
    LevelServices::Reset();
    EXPECT_EQ(LevelServices::MainFollowerInstance(), nullptr);
}

}  // namespace
