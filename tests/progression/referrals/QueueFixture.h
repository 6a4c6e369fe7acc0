#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/net/BackgroundTasks.h"
#include "platform/testing/World.h"
#include "progression/services/AzureQueue.h"

// The emulator's development account, from the test configuration beside this file.
inline nlohmann::json TestAccount() {
    std::ifstream in(std::string(VELKORIA_SOURCE_DIR) + "/tests/progression/referrals/emulator-account.json");
    return nlohmann::json::parse(in);
}

// A fresh world whose data folder may get the queue's settings.
class QueueTest : public ::testing::Test {
protected:

    // Writes the service settings file of the data folder, as a player's machine would have it.
    void WriteSettings(const std::string& endpoint, const std::string& key, const std::string& caFile = "") {
        nlohmann::json account = TestAccount();
        nlohmann::json section{{"endpoint", endpoint},
                               {"accountName", account["accountName"]},
                               {"accountKey", key.empty() ? account["accountKey"].get<std::string>() : key},
                               {"visibilityTimeoutSeconds", 1}};
        if (!caFile.empty()) section["caFile"] = caFile;
        std::ofstream(world.DataPath() + "/services.json") << nlohmann::json{{"storageQueue", section}}.dump(2);
    }

    // Steps frames until done() or the time is up.
    bool PumpUntil(const std::function<bool()>& done, double seconds = 20.0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            world.Step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Every task ended and its continuation ran, also the tasks that continuations started.
    bool Settle(double seconds = 20.0) {
        for (int round = 0; round < 10; ++round) {
            if (!Platform::Net::BackgroundTasks::WaitForIdle(seconds)) return false;
            world.Step(2);
            if (Platform::Net::BackgroundTasks::RunningCount() == 0) return true;
        }
        return false;
    }

    void TearDown() override { Platform::Net::BackgroundTasks::WaitForIdle(30.0); }

    Platform::Testing::World world;
};
