/*
 * Checks encoding, hashing, dates, HTTP, background work and logging against known vectors, real
 * loopback connections and running threads. The HTTP tests start an in-process server whose
 * handler, installed by Record, notes the latest request in a shared Seen; the test then compares
 * that and the reply with what it passed to HttpClient::Send. Send returns once the exchange is
 * over, so Seen is read without a lock. In the background tests WaitForIdle covers only the work
 * itself, and a later World::Step on the calling thread delivers the continuation.
 */
#include <httplib.h>

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <memory>
#include <thread>

#include "platform/core/Debug.h"
#include "platform/net/BackgroundTasks.h"
#include "platform/net/Crypto.h"
#include "platform/net/HttpClient.h"
#include "platform/testing/World.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestCertificates.h"

using namespace Platform::Net;
using TestSupport::ClosedPort;
using TestSupport::Serving;

namespace {

struct Seen {
    std::string method, body, path;
    httplib::Headers headers;
};

// Notes the request before choosing a reply, so one answered with 404 is recorded too. The
// handlers share ownership of seen and keep it alive as long as the server holds them.
void Record(httplib::Server& server, std::shared_ptr<Seen> seen) {
    auto handler = [seen](const httplib::Request& req, httplib::Response& res) {
        seen->method = req.method;
        seen->body = req.body;
        seen->path = req.path;
        seen->headers = req.headers;
        if (req.path == "/missing") {
            res.status = 404;
            res.set_content("<Error/>", "application/xml");
            return;
        }
        res.status = req.method == "PUT" ? 201 : 200;
        res.set_content("answer to " + req.method, "text/plain");
    };
    server.Get(".*", handler);
    server.Put(".*", handler);
    server.Post(".*", handler);
    server.Delete(".*", handler);
}

// An absent header gives a marker text, which keeps it apart from one sent with an empty value.
std::string Header(const Seen& s, const std::string& name) {
    auto it = s.headers.find(name);
    return it == s.headers.end() ? "<none>" : it->second;
}

}  // namespace

TEST(Crypto, Base64RoundTripsAndRefusesWhatIsNotStrictBase64) {
    // Covers two, one and no padding characters. The last entry passes its length because the
    // literal contains a zero byte, where a plain C string would end.
    const std::pair<std::string, std::string> table[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"abc", "YWJj"}, {std::string("\0\xff", 2), "AP8="}};
    for (const auto& [bytes, text] : table) {
        EXPECT_EQ(Base64Encode(bytes), text);
        EXPECT_EQ(Base64Decode(text), std::optional<std::string>(bytes)) << text;
    }
    // Zh== has the right length and padding, but the last four bits of h are 0001 instead of 0000;
    // a lenient decoder would read it as f, the same as Zg==. The other entries break the length,
    // the padding or the alphabet.
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zh==", "Zm9v\n", "Zm 9", "Zm9-", "====", "Zg==Zg=="})
        EXPECT_FALSE(Base64Decode(bad).has_value()) << bad;
}

// The expected digest contains a zero byte, so its length of 32 is given explicitly. Both sides
// are compared as Base64, which keeps a failure readable.
TEST(Crypto, HmacSha256MatchesTheStandardVector) {
    // RFC 4231, test case 2
    EXPECT_EQ(Base64Encode(HmacSha256("Jefe", "what do ya want for nothing?")),
              Base64Encode(std::string("\x5b\xdc\xc1\x46\xbf\x60\x75\x4e\x6a\x04\x24\x26\x08\x95\x75\xc7"
                                       "\x5a\x00\x3f\x08\x9d\x27\x39\x83\x9d\xec\x58\xb9\x64\xec\x38\x43",
                                       32)));
}

TEST(Crypto, Sha256HexMatchesTheStandardVector) {
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(HttpDates, Rfc1123InUtcWithEnglishNamesWhateverTheLocale) {
    for (const char* locale : {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"}) std::setlocale(LC_ALL, locale);
    EXPECT_EQ(FormatRfc1123(std::chrono::system_clock::from_time_t(1797529198)), "Thu, 17 Dec 2026 17:39:58 GMT");
    EXPECT_EQ(FormatRfc1123(std::chrono::system_clock::from_time_t(1798859045)), "Sat, 02 Jan 2027 03:04:05 GMT");
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(HttpClient::StatusName(201), "Created");
    EXPECT_EQ(HttpClient::StatusName(204), "NoContent");
    // A code without a name falls back to its digits.
    EXPECT_EQ(HttpClient::StatusName(599), "599");
}

TEST(HttpClient, SendsTheMethodHeadersAndBodyAsGivenWithoutAContentType) {
    auto seen = std::make_shared<Seen>();
    auto server = std::make_unique<httplib::Server>();
    Record(*server, seen);
    Serving<httplib::Server> s(std::move(server));
    std::string base = "http://127.0.0.1:" + std::to_string(s.port);

    HttpRequest post;
    post.method = "POST";
    post.url = base + "/q/messages";
    post.headers = {{"x-ms-version", "2017-07-29"}, {"Accept", "application/xml"}};
    post.body = "<QueueMessage/>";
    HttpResponse r = HttpClient::Send(post);
    EXPECT_TRUE(r.IsSuccessStatus());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "answer to POST");
    EXPECT_EQ(seen->body, "<QueueMessage/>");
    // The body is 15 bytes long. Content-Type and Expect must be absent because the caller did not
    // set them, and Send may add neither on its own.
    EXPECT_EQ(Header(*seen, "Content-Length"), "15");
    EXPECT_EQ(Header(*seen, "Content-Type"), "<none>");
    EXPECT_EQ(Header(*seen, "Expect"), "<none>");
    EXPECT_EQ(Header(*seen, "x-ms-version"), "2017-07-29");
    EXPECT_EQ(Header(*seen, "Accept"), "application/xml");

    HttpRequest put;
    put.method = "PUT";
    put.url = base + "/q";
    put.body = "";
    r = HttpClient::Send(put);
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(seen->method, "PUT");
    // An empty body is still announced, with length 0.
    EXPECT_EQ(Header(*seen, "Content-Length"), "0");
    EXPECT_EQ(Header(*seen, "Content-Type"), "<none>");

    // No method is set, so this also shows GET as the default.
    HttpRequest missing;
    missing.url = base + "/missing";
    r = HttpClient::Send(missing);
    // completed says that a response arrived, whatever its status; IsSuccessStatus judges the
    // status.
    EXPECT_TRUE(r.completed);
    EXPECT_FALSE(r.IsSuccessStatus());
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(seen->method, "GET");
}

TEST(HttpClient, ARefusedConnectionOrAnotherSchemeIsNoResponse) {
    HttpRequest refused;
    refused.url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    HttpResponse r = HttpClient::Send(refused);
    EXPECT_FALSE(r.completed);
    EXPECT_FALSE(r.error.empty());

    HttpRequest file;
    file.url = "file:///etc/hostname";
    r = HttpClient::Send(file);
    EXPECT_FALSE(r.completed);
    EXPECT_TRUE(r.body.empty());
}

TEST(HttpClient, HttpsTrustsAConfiguredTestCaAndNothingUnknown) {
    TestSupport::TempFolder folder;
    TestSupport::TestCertificates certs(folder.path);
    auto seen = std::make_shared<Seen>();
    auto server = std::make_unique<httplib::SSLServer>(certs.certFile.c_str(), certs.keyFile.c_str());
    ASSERT_TRUE(server->is_valid());
    Record(*server, seen);
    Serving<httplib::SSLServer> s(std::move(server));

    HttpRequest request;
    request.url = "https://localhost:" + std::to_string(s.port) + "/hello";
    HttpResponse untrusted = HttpClient::Send(request);
    EXPECT_FALSE(untrusted.completed);
    // The text must mention the certificate, so that a refused connection cannot pass for a
    // rejected certificate.
    EXPECT_NE(untrusted.error.find("certificate"), std::string::npos) << untrusted.error;

    request.caFile = certs.caFile;
    HttpResponse trusted = HttpClient::Send(request);
    EXPECT_TRUE(trusted.IsSuccessStatus()) << trusted.error;
    EXPECT_EQ(trusted.body, "answer to GET");

    // the name is checked too: the certificate does not name this host
    request.url = "https://127.0.0.2:" + std::to_string(s.port) + "/hello";
    EXPECT_FALSE(HttpClient::Send(request).completed);

    // Back to the host name that worked, so the missing CA file is the only difference: Send fails
    // instead of going on without it.
    request.caFile = (folder.path / "absent.pem").string();
    request.url = "https://localhost:" + std::to_string(s.port) + "/hello";
    EXPECT_FALSE(HttpClient::Send(request).completed);
}

TEST(BackgroundTasks, ResultsComeBackOnTheMainThreadInALaterFrame) {
    Platform::Testing::World world;
    std::thread::id worker, continuation;
    int result = 0;
    BackgroundTasks::Run<int>(
        [&worker] {
            worker = std::this_thread::get_id();
            return 42;
        },
        [&](int& r) {
            continuation = std::this_thread::get_id();
            result = r;
        });
    ASSERT_TRUE(BackgroundTasks::WaitForIdle(10));
    EXPECT_EQ(result, 0);  // not before a frame
    world.Step();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(continuation, std::this_thread::get_id());
    EXPECT_NE(worker, std::this_thread::get_id());

    // work that throws is logged and its continuation never runs
    bool ran = false;
    // The return type is spelled out because a body that only throws would deduce void. Work that
    // throws still counts as finished, so WaitForIdle succeeds.
    BackgroundTasks::Run<int>([]() -> int { throw std::runtime_error("no answer"); }, [&ran](int&) { ran = true; });
    ASSERT_TRUE(BackgroundTasks::WaitForIdle(10));
    world.Step();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(world.HasLog("std::exception: no answer"));
}

TEST(BackgroundTasks, AResultForAnEngineThatEndedIsDropped) {
    Platform::Testing::World world;
    // Holds the work in its loop until the restart is done, which fixes the order: the work
    // finishes under a newer engine than the one that started it. It is atomic because two threads
    // use it.
    std::atomic<bool> release{false};
    bool ran = false;
    BackgroundTasks::Start(
        [&release] {
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        [&ran] { ran = true; });
    world.Restart();
    release = true;
    ASSERT_TRUE(BackgroundTasks::WaitForIdle(10));
    world.Step(2);
    EXPECT_FALSE(ran);
}

TEST(Debug, ThreadsLogWholeLinesIntoTheCapture) {
    Platform::Debug::ClearCaptured();
    Platform::Debug::StartCapture();
    Platform::Debug::SetConsoleEnabled(false);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 500; ++i) Platform::Debug::Log("from a background thread");
        });
    // Read while they write: the count only grows and never passes what was written.
    int seen = 0;
    for (int i = 0; i < 500; ++i) {
        const int count = Platform::Debug::CountLogs("from a background thread");
        EXPECT_GE(count, seen);
        EXPECT_LE(count, 8 * 500);
        seen = count;
    }
    // The exact total of 8 * 500 = 4000 can be expected only after the writers have finished.
    for (auto& t : threads) t.join();
    EXPECT_EQ(Platform::Debug::CountLogs("from a background thread"), 8 * 500);
}
