/*
 * Builds a small content bundle in memory and hands it out over HTTP from a map of path to bytes.
 * The server answers on threads of its own while the test thread steps the world, so the map is
 * shared under a mutex and the request counter is atomic. A derived fixture runs this SetUp first,
 * publishes bytes with Serve, gives Url to the code under test and waits with StepUntil.
 */
#pragma once
// A world beside a loopback server that serves content bundles and counts what it is asked.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/net/BackgroundTasks.h"
#include "platform/testing/World.h"
#include "progression/bundles/ContentBundle.h"
#include "tests/support/LoopbackServer.h"

namespace BundleTests {

// A mono 16-bit PCM WAV file of the given samples.
inline std::string Wav(const std::vector<int16_t>& samples, int frequency = 8000) {
    // Writes little-endian whatever the host's byte order. The brace list keeps zero bytes, where
    // a C string would end at the first one.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    const uint32_t bytes = uint32_t(samples.size() * 2);
    // Four samples make 8 data bytes, so the RIFF size is 36 + 8 = 44: the 52-byte file without
    // its first 8 bytes. At 8000 Hz the byte rate is 16000.
    std::string out = "RIFF" + u32(36 + bytes) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(uint32_t(frequency)) +
                      u32(uint32_t(frequency) * 2) + u16(2) + u16(16) + "data" + u32(bytes);
    for (int16_t s : samples) out += u16(uint16_t(s));
    return out;
}

// "additional_music": a clip only it holds, a clip the built-in resources hold too, and data.
inline std::string MusicBundle() {
    std::string error;
    std::string bytes = Velkoria::Bundles::ContentBundle::Write(
        "additional_music",
        {{"BundleOnlyTheme", Velkoria::Bundles::BundleAssetKind::Wav, Wav({0, 16384, -16384, 8192})},
         {"1_OrchestralAction", Velkoria::Bundles::BundleAssetKind::Wav, Wav({1, 2, 3})},
         {"Credits", Velkoria::Bundles::BundleAssetKind::Data, "not a sound"}},
        error);
    EXPECT_FALSE(bytes.empty()) << error;
    return bytes;
}

class BundleServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto s = std::make_unique<httplib::Server>();
        s->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            // Counted before the lookup, so a request that ends in a 404 counts too.
            ++requests;
            std::string body;
            {
                std::lock_guard<std::mutex> lock(mutex);
                auto it = files.find(req.path);
                if (it == files.end()) {
                    res.status = 404;
                    return;
                }
                body = it->second;
            }
            if (req.path.find("truncated") != std::string::npos) {
                // Promises the whole file, sends half of it and drops the connection.
                auto half = std::make_shared<std::string>(body.substr(0, body.size() / 2));
                // The provider runs after this handler has returned, so it shares ownership of the
                // half. The announced length is that of the full body.
                res.set_content_provider(body.size(), "application/octet-stream",
                                         [half](size_t, size_t, httplib::DataSink& sink) {
                                             sink.write(half->data(), half->size());
                                             return false;
                                         });
                return;
            }
            res.set_content(body, "application/octet-stream");
        });
        serving = std::make_unique<TestSupport::Serving<httplib::Server>>(std::move(s));
    }

    void Serve(const std::string& path, std::string bytes) {
        std::lock_guard<std::mutex> lock(mutex);
        files[path] = std::move(bytes);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(serving->port) + path; }

    // Runs frames until the condition holds, giving the workers time between them.
    bool StepUntil(const std::function<bool()>& condition, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            Platform::Net::BackgroundTasks::WaitForIdle(0.05);
            world.Step();
        }
        // Looks once more, so that a condition met by the last frame still counts.
        return condition();
    }

    Platform::Testing::World world;
    std::atomic<int> requests{0};
    std::mutex mutex;
    std::map<std::string, std::string> files;
    // Declared last and so destroyed first, before the map, mutex and counter its handler uses.
    std::unique_ptr<TestSupport::Serving<httplib::Server>> serving;
};

}  // namespace BundleTests
