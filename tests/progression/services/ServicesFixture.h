#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/SceneObject.h"
#include "platform/services/GamesService.h"
#include "platform/services/Popups.h"
#include "platform/services/RemoteSettings.h"
#include "platform/services/ServiceSettings.h"
#include "platform/testing/World.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/services/GameServiceManager.h"
#include "progression/services/MessageQueue.h"
#include "progression/services/RatePopupManager.h"
#include "progression/services/RemoteSettingsManager.h"
#include "progression/saves/SaveManager.h"

// A fresh world whose services answer at once and never on their own; a "restart" starts the
// engine again on the same data folder, and the world's boot forgets every process-wide state.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override { Configure(); }

    void Restart() {
        world.Restart();
        Configure();
    }

    void Configure() {
        // the world's boot has started the service stand-ins afresh; only their answers are set here
        namespace S = Platform::Services;
        S::ServiceSettings::Override({{"popups", {{"autoAnswer", false}}},
                                      {"gamesService", {{"delaySeconds", 0}}},
                                      {"remoteSettings", {{"deliverOnStart", false}}}});
    }

    template <class T> T* Spawn(const char* name = "Services") {
        return Platform::SceneObject::Create(name)->AddComponent<T>();
    }

    static std::shared_ptr<Platform::Services::MessagePopup> Open() { return Platform::Services::PopupHost::OpenMessage(); }
    static size_t OpenCount() { return Platform::Services::PopupHost::OpenMessages().size(); }

    Platform::Testing::World world;
};
