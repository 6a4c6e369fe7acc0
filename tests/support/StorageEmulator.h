/*
 * Spawns a node process with its output going into a pipe, then reads that pipe until the line
 * naming the listening address gives the port. The constructor blocks until then, or until the
 * process ends or a minute has passed. The failures it detects set error and leave port at 0, so
 * callers check Running() before they use Endpoint(). The destructor ends the process and collects
 * its exit status.
 */
#pragma once
// The storage emulator's queue service (installed by setup.sh under tools/azurite), started on a
// free loopback port with a folder of its own and stopped with the object.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempFolder.h"

extern char** environ;

namespace TestSupport {

class StorageEmulator {
public:
    // The publicly documented development account of the emulator; test configuration only.
    static constexpr const char* c_accountName = "devstoreaccount1";

    // With a certificate and key the emulator speaks HTTPS.
    explicit StorageEmulator(const std::string& certFile = "", const std::string& keyFile = "") {
        std::string script = std::string(VELKORIA_SOURCE_DIR) + "/tools/azurite/node_modules/.bin/azurite-queue";
        if (!std::filesystem::exists(script)) {
            error = "the storage emulator is not installed (" + script + "); run ./setup.sh";
            return;
        }
        int out[2];
        if (pipe(out) != 0) {
            error = "no pipe";
            return;
        }
        // Port 0 lets the system pick a free port, which is why the real one has to be read from
        // the output.
        std::vector<std::string> args{"node", script, "--queueHost", "127.0.0.1", "--queuePort", "0",
                                      "--disableTelemetry", "--silent", "--location", _folder.path.string()};
        if (!certFile.empty()) {
            args.insert(args.end(), {"--cert", certFile, "--key", keyFile});
        }
        // These pointers lead into the strings of args, so args must stay unchanged until the
        // spawn. The null pointer ends the list.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard output and standard error share the pipe, so messages about a failed start also
        // land in output.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        int rc = posix_spawnp(&_pid, "node", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // While the parent holds a write end, the pipe never reports end of file, and a process
        // that dies early would cost the full 60-second wait.
        close(out[1]);
        if (rc != 0) {
            close(out[0]);
            // A failed spawn leaves the pid unspecified; -1 keeps the destructor from signalling
            // some other process.
            _pid = -1;
            error = "node could not be started";
            return;
        }
        _output = out[0];
        WaitForPort();
    }

    // Asks the process to end, checks every 20 ms for up to ten seconds, then kills it. Members
    // are destroyed after this body, so the process is gone before its folder object is.
    ~StorageEmulator() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            int status = 0;
            while (waitpid(_pid, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    kill(_pid, SIGKILL);
                    waitpid(_pid, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        if (_output >= 0) close(_output);
    }
    // A copy would signal the same process and close the same descriptor a second time.
    StorageEmulator(const StorageEmulator&) = delete;
    StorageEmulator& operator=(const StorageEmulator&) = delete;

    bool Running() const { return port > 0; }
    // The account in the host name, as the service is addressed; *.localhost is loopback.
    std::string Endpoint() const {
        return std::string(_https ? "https" : "http") + "://" + c_accountName + ".localhost:" + std::to_string(port);
    }

    int port = 0;
    std::string error;  // why it is not running
    std::string output;

private:
    void WaitForPort() {
        const std::string marker = "successfully listens on ";
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        char buf[512];
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{_output, POLLIN, 0};
            // The 200 ms limit brings a silent process back to the deadline check.
            if (poll(&p, 1, 200) <= 0) continue;
            ssize_t n = read(_output, buf, sizeof buf);
            if (n <= 0) break;  // the emulator ended
            output.append(buf, static_cast<size_t>(n));
            size_t at = output.find(marker);
            if (at == std::string::npos) continue;
            size_t colon = output.find(':', output.find("//", at) + 2);
            size_t end = output.find_first_not_of("0123456789", colon + 1);
            if (colon == std::string::npos || end == std::string::npos) continue;  // the line is not whole yet
            _https = output.compare(at + marker.size(), 5, "https") == 0;
            port = std::stoi(output.substr(colon + 1, end - colon - 1));
            return;
        }
        error = "the storage emulator did not start: " + output;
    }

    TempFolder _folder;
    pid_t _pid = -1;
    int _output = -1;
    bool _https = false;
};

}  // namespace TestSupport
