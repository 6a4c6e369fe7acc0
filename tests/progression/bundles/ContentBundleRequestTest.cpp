/*
 * Runs ContentBundleRequest against real loopback servers and checks what it returns, what it
 * leaves in the disk cache and how many requests reach the server. The fixture publishes one
 * bundle and keeps its bytes and CRC; a test then varies the address, the version hash, the CRC or
 * the cached file. The request count tells a cache hit from a download, so it matters as much as
 * the bundle itself. Requests finish only while the world steps, hence the StepUntil around each
 * of them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Debug.h"
#include "platform/scene/Resources.h"
#include "progression/bundles/ContentBundleRequest.h"
#include "tests/progression/bundles/BundleFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestCertificates.h"

using namespace Velkoria::Bundles;
namespace fs = std::filesystem;

namespace {

// Parse yields an optional that is dereferenced unchecked here, so both literals must stay at 32
// hex digits.
const Hash128 c_v1 = *Hash128::Parse("00112233445566778899aabbccddeeff");
const Hash128 c_v2 = *Hash128::Parse("ffeeddccbbaa99887766554433221100");

class Download : public BundleTests::BundleServerTest {
protected:
    void SetUp() override {
        // The base starts the server and must come first. The CRC covers the whole bundle file,
        // not a single payload.
        BundleServerTest::SetUp();
        bytes = BundleTests::MusicBundle();
        crc = Crc32(bytes);
        Serve("/bundles/additional_music", bytes);
    }

    // Sends one request and steps frames until it is done. A timeout is recorded as a failure but
    // the request is still returned, because a gtest ASSERT cannot leave a function that returns a
    // value; callers therefore assert on the bundle before using it.
    std::shared_ptr<ContentBundleRequest> Get(const std::string& path, const Hash128& hash, uint32_t withCrc) {
        auto r = ContentBundleRequest::GetContentBundle(Url(path), hash, withCrc);
        auto op = r->SendWebRequest();
        EXPECT_TRUE(StepUntil([&] { return op->IsDone(); })) << path;
        return r;
    }

    std::string bytes;
    uint32_t crc = 0;
};

}  // namespace

TEST_F(Download, FetchesChecksAndCachesUnderHashedNamesThenServesTheCacheWithoutARequest) {
    auto first = Get("/bundles/additional_music", c_v1, crc);
    EXPECT_FALSE(first->isNetworkError || first->isHttpError);
    ASSERT_TRUE(first->bundle) << first->error;
    EXPECT_EQ(first->bundle->Name(), "additional_music");
    EXPECT_FALSE(first->fromCache);
    EXPECT_EQ(requests, 1);

    // <data>/bundles/<64 hex digits>/<32 hex digits>: nothing of the address's text in the path
    const std::string cached = ContentBundleRequest::CachePath(Url("/bundles/additional_music"), c_v1);
    const fs::path relative = fs::relative(cached, world.DataPath());
    const std::vector<std::string> parts(relative.begin(), relative.end());
    // Asserted, since the checks below index all three parts.
    ASSERT_EQ(parts.size(), 3u) << relative;
    EXPECT_EQ(parts[0], "bundles");
    EXPECT_EQ(parts[1].size(), 64u);
    EXPECT_EQ(parts[1].find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(parts[2], "00112233445566778899aabbccddeeff");
    std::string onDisk;
    ASSERT_TRUE(Platform::ReadFile(cached, onDisk));
    EXPECT_EQ(onDisk, bytes);

    // a new run with the same version asks nothing of the server
    world.Restart();
    auto again = Get("/bundles/additional_music", c_v1, crc);
    ASSERT_TRUE(again->bundle);
    EXPECT_TRUE(again->fromCache);
    EXPECT_EQ(requests, 1);

    // another version is fetched again and kept beside the first
    auto changed = Get("/bundles/additional_music", c_v2, crc);
    ASSERT_TRUE(changed->bundle);
    EXPECT_FALSE(changed->fromCache);
    EXPECT_EQ(requests, 2);
    EXPECT_TRUE(fs::exists(ContentBundleRequest::CachePath(Url("/bundles/additional_music"), c_v2)));
}

TEST_F(Download, FailuresGiveNoBundleAndCacheNothing) {
    // The word "truncated" in the path makes the fixture's handler break off halfway through the
    // body.
    Serve("/bundles/truncated", bytes);
    // The rows separate three kinds of failure: an HTTP error (404), a network error (closed port,
    // broken transfer) and a complete answer whose content is refused. The last sets neither flag
    // and shows only in the error text and the missing bundle.
    const struct {
        std::string url;
        uint32_t crc;
        bool network, http;
        long status;
        const char* log;  // the request's own error log, if any
    } cases[] = {
        {Url("/bundles/missing"), crc, false, true, 404, nullptr},
        {"http://127.0.0.1:" + std::to_string(TestSupport::ClosedPort()) + "/bundles/additional_music", crc, true,
         false, 0, nullptr},
        {Url("/bundles/truncated"), crc, true, false, 200, nullptr},
        {Url("/bundles/additional_music"), crc ^ 1u, false, false, 200, "CRC mismatch"},
    };
    int expectedRequests = 0;
    for (const auto& c : cases) {
        // Drops the messages of the row before, which would otherwise satisfy or spoil the log
        // checks below.
        Platform::Debug::ClearCaptured();
        auto r = ContentBundleRequest::GetContentBundle(c.url, c_v1, c.crc);
        auto op = r->SendWebRequest();
        ASSERT_TRUE(StepUntil([&] { return op->IsDone(); })) << c.url;
        EXPECT_FALSE(r->bundle) << c.url;
        EXPECT_EQ(r->isNetworkError, c.network) << c.url;
        EXPECT_EQ(r->isHttpError, c.http) << c.url;
        // After a network error the status is not compared, so the 0 and 200 in those rows are
        // informative only.
        if (!c.network) {
            EXPECT_EQ(r->responseCode, c.status) << c.url;
        }
        EXPECT_FALSE(r->error.empty()) << c.url;
        EXPECT_FALSE(fs::exists(ContentBundleRequest::CachePath(c.url, c_v1))) << c.url;
        if (c.log) {
            EXPECT_TRUE(world.HasLogContaining(c.log)) << c.url;
        } else {
            EXPECT_TRUE(world.Errors().empty()) << c.url;
        }
        // The closed port belongs to no server, so that row adds nothing. The expected count runs
        // 1, 1, 2, 3 over the four rows, and the good download afterwards makes it 4.
        if (c.url.find(std::to_string(serving->port)) != std::string::npos) ++expectedRequests;
        EXPECT_EQ(requests, expectedRequests) << c.url;
    }
    // the CRC that failed was not cached, so the right one still downloads
    auto good = Get("/bundles/additional_music", c_v1, crc);
    EXPECT_TRUE(good->bundle);
    EXPECT_EQ(requests, expectedRequests + 1);
}

TEST_F(Download, ADamagedCachedCopyIsFetchedAgain) {
    const std::string cached = ContentBundleRequest::CachePath(Url("/bundles/additional_music"), c_v1);
    fs::create_directories(fs::path(cached).parent_path());
    // The temporary stream closes at the end of this statement, so the 40 bytes are on disk before
    // the request looks for them.
    std::ofstream(cached, std::ios::binary) << bytes.substr(0, 40);
    auto r = Get("/bundles/additional_music", c_v1, crc);
    ASSERT_TRUE(r->bundle);
    EXPECT_FALSE(r->fromCache);
    EXPECT_EQ(requests, 1);
    std::string onDisk;
    // The download must also replace the damaged file, or each later run would fetch again.
    ASSERT_TRUE(Platform::ReadFile(cached, onDisk));
    EXPECT_EQ(onDisk, bytes);
}

TEST_F(Download, HttpsTrustsTheGivenTestCaAndNoUnknownOne) {
    TestSupport::TempFolder folder;
    TestSupport::TestCertificates certs(folder.path);
    auto server = std::make_unique<httplib::SSLServer>(certs.certFile.c_str(), certs.keyFile.c_str());
    ASSERT_TRUE(server->is_valid());
    // This second server has a handler of its own, so its traffic does not show in the fixture's
    // request count.
    server->Get(".*", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(bytes, "application/octet-stream");
    });
    TestSupport::Serving<httplib::SSLServer> tls(std::move(server));
    const std::string url = "https://127.0.0.1:" + std::to_string(tls.port) + "/additional_music";

    // With no caFile set the test CA is unknown to the client, and the refused certificate counts
    // as a network error.
    auto untrusted = ContentBundleRequest::GetContentBundle(url, c_v1, crc);
    auto op = untrusted->SendWebRequest();
    ASSERT_TRUE(StepUntil([&] { return op->IsDone(); }));
    EXPECT_TRUE(untrusted->isNetworkError);
    EXPECT_FALSE(untrusted->bundle);

    auto trusted = ContentBundleRequest::GetContentBundle(url, c_v1, crc);
    // Set before sending. The address and hash are the same as above, so this also relies on the
    // failed attempt having cached nothing.
    trusted->caFile = certs.caFile;
    op = trusted->SendWebRequest();
    ASSERT_TRUE(StepUntil([&] { return op->IsDone(); }));
    ASSERT_TRUE(trusted->bundle) << trusted->error;
}
