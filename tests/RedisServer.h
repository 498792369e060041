#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "crash/ChildProcess.h"
#include "host/ServiceQueue.h"

namespace testing_support {

// A loopback port nobody listens on right now.
inline int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

// The redis-server binary, or "" when it is not installed.
inline std::string RedisServerBinary() {
    for (const char* path : {"/usr/bin/redis-server", "/usr/local/bin/redis-server"}) {
        if (access(path, X_OK) == 0) return path;
    }
    return "";
}

// A throwaway redis-server on a loopback port, without persistence; killed at the end.
class RedisServer {
public:
    explicit RedisServer(int port, std::vector<std::string> extra = {}) : port_(port) {
        std::vector<std::string> args = {"--port", std::to_string(port), "--bind", "127.0.0.1", "--save", "",
                                         "--appendonly", "no", "--dir", std::filesystem::temp_directory_path().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        child_ = std::make_unique<crash::Child>(RedisServerBinary(), args);
        // Its log names the port once it listens.
        std::string line;
        while (child_->NextLine(line)) {
            if (line.find("Ready to accept connections") != std::string::npos) {
                ready_ = true;
                break;
            }
        }
    }
    bool Ready() const { return ready_; }
    int Port() const { return port_; }
    void Kill() {
        child_->Kill();
        child_->Wait();
    }

private:
    int port_;
    std::unique_ptr<crash::Child> child_;
    bool ready_ = false;
};

// A socket listening on a free loopback port, which `port` names.
inline int Listen(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd, 16);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    return fd;
}

// Accepts connections on a free loopback port and gives each to `answer` on a thread of its own,
// until stopped: then the listener closes and every connection is shut, so answers end.
class LoopbackServer {
public:
    using Answer = std::function<void(int client, const std::atomic<bool>& stopping)>;
    explicit LoopbackServer(Answer answer) : answer_(std::move(answer)) {
        listener_ = Listen(port_);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    int Port() const { return port_; }
    void Stop() {
        if (stop_.exchange(true)) return;
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
        for (int fd : clients_) shutdown(fd, SHUT_RDWR);
        for (std::thread& t : answering_) t.join();
        for (int fd : clients_) close(fd);
    }

private:
    void Serve() {
        while (!stop_) {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            clients_.push_back(client);
            answering_.emplace_back([this, client] { answer_(client, stop_); });
        }
    }

    Answer answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::vector<int> clients_;
    std::vector<std::thread> answering_;
    std::thread thread_;
};

// A server that accepts connections and never understands a command: it answers the first
// read of all with `first` and every later read with `later`; an empty reply is silence.
class ScriptedServer {
public:
    explicit ScriptedServer(std::string first = "", std::string later = "")
        : first_(std::move(first)), later_(std::move(later)), server_([this](int client, const std::atomic<bool>&) {
              char buffer[4096];
              while (read(client, buffer, sizeof buffer) > 0) {
                  const std::string& reply = firstGiven_.exchange(true) ? later_ : first_;
                  if (!reply.empty() && write(client, reply.data(), reply.size()) < 0) return;
              }
          }) {}
    int Port() const { return server_.Port(); }

private:
    const std::string first_;
    const std::string later_;
    std::atomic<bool> firstGiven_{false};
    LoopbackServer server_;  // last: it stops before the replies it reads go
};

// A server that answers every command with `head` and then one byte per `gap`, for ever: each
// read on its own is quick, the reply never ends.
class DrippingServer {
public:
    DrippingServer(std::string head, std::chrono::milliseconds gap)
        : head_(std::move(head)), gap_(gap), server_([this](int client, const std::atomic<bool>& stopping) {
              char buffer[4096];
              if (read(client, buffer, sizeof buffer) <= 0) return;
              if (send(client, head_.data(), head_.size(), MSG_NOSIGNAL) < 0) return;
              while (!stopping && send(client, "x", 1, MSG_NOSIGNAL) == 1) std::this_thread::sleep_for(gap_);
          }) {}
    int Port() const { return server_.Port(); }
    // Ends every reply, so that a client stuck in one is let go.
    void Stop() { server_.Stop(); }

private:
    const std::string head_;
    const std::chrono::milliseconds gap_;
    LoopbackServer server_;  // last: it stops before what its answers read goes
};

// Pumps the queue, as frames would, until `done` holds or the time is up.
inline bool PumpUntil(host::ServiceQueue& queue, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        queue.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testing_support
