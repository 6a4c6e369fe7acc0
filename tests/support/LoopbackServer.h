#pragma once
// Loopback HTTP(S) servers for the network tests (cpp-httplib), and a port nothing listens on.
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

namespace TestSupport {

// A loopback server on a free port, serving from its own thread until it goes.
template <class Server> struct Serving {
    std::unique_ptr<Server> server;
    std::thread thread;
    int port = 0;
    explicit Serving(std::unique_ptr<Server> s) : server(std::move(s)) {
        port = server->bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server->listen_after_bind(); });
        while (!server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Serving() {
        server->stop();
        thread.join();
    }
};

// A loopback port that was free a moment ago: a connection to it is refused.
inline int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

}  // namespace TestSupport
