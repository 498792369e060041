#include "Http.h"

#include <signal.h>

#include <cstdio>
#include <memory>
#include <thread>

// The library's default queue of 5 unaccepted connections drops a burst of clients' first
// packets, each then waiting a second to try again.
#define CPPHTTPLIB_LISTEN_BACKLOG 512
#include <httplib.h>

#include "Api.h"
#include "Cors.h"
#include "RedisStore.h"

namespace server {

namespace {

constexpr size_t kMostAddress = 64;

Request ToRequest(const httplib::Request& in, bool trustProxy) {
    Request r;
    r.method = in.method;
    r.path = in.path;
    for (const auto& [k, v] : in.params) r.query.emplace(k, v);
    r.authorization = in.get_header_value("Authorization");
    r.address = in.remote_addr;
    // Behind a proxy every request comes from it; the proxy names the client.
    if (trustProxy && in.has_header("X-Real-IP")) r.address = in.get_header_value("X-Real-IP");
    if (r.address.size() > kMostAddress) r.address.resize(kMostAddress);
    r.body = in.body;
    return r;
}

}  // namespace

int RunServer(const Config& config) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // for every thread started from here

    httplib::Server http;
    http.new_task_queue = [threads = config.threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    http.set_payload_max_length(config.limits.bodyBytes);
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    http.set_keep_alive_timeout(5);
    http.set_keep_alive_max_count(100);  // not a new connection every fifth request
    // An answer's head and body go out as two writes: with Nagle's wait the body sat behind the
    // client's delayed acknowledgement, some 40 ms on every request.
    http.set_tcp_nodelay(true);

    auto handle = [&config](const httplib::Request& in, httplib::Response& out) {
        thread_local std::unique_ptr<RedisStore> store;
        if (!store) store = std::make_unique<RedisStore>(config.redis);
        Api api(*store, config.limits);
        const Response r = api.Handle(ToRequest(in, config.trustProxy));
        out.status = r.status;
        out.set_content(r.body, "application/json");
    };
    for (const char* pattern : {R"(/.*)"}) {
        http.Get(pattern, handle);
        http.Post(pattern, handle);
        http.Put(pattern, handle);
        http.Delete(pattern, handle);
        http.Patch(pattern, handle);
    }
    // A browser asks first whether a page of another origin may call; the answer is in the headers.
    http.Options(R"(/.*)", [](const httplib::Request&, httplib::Response& out) { out.status = 204; });
    http.set_post_routing_handler([&config](const httplib::Request& in, httplib::Response& out) {
        const bool preflight = in.method == "OPTIONS" && in.has_header("Access-Control-Request-Method");
        for (const auto& [name, value] : CorsHeaders(config.allowOrigins, in.get_header_value("Origin"), preflight))
            out.set_header(name, value);
    });
    // What the library answers itself (a body over the limit, a bad request line) is JSON too.
    http.set_error_handler([](const httplib::Request&, httplib::Response& out) {
        if (!out.body.empty()) return;
        const char* why = out.status == 413 ? "the body is too large" : out.status == 404 ? "no such resource" : "bad request";
        out.set_content(std::string("{\"error\":\"") + why + "\"}", "application/json");
    });

    RedisStore setup(config.redis);
    if (!setup.EnsureGroup())
        std::fprintf(stderr, "tablerally-server: the run queue is not ready yet: %s\n", setup.LastError().c_str());

    if (!http.bind_to_port(config.listenHost, config.listenPort)) {
        std::fprintf(stderr, "tablerally-server: cannot listen on %s:%d\n", config.listenHost.c_str(), config.listenPort);
        return 1;
    }
    std::thread stopper([&http, signals] {
        int which = 0;
        sigwait(&signals, &which);
        http.stop();
    });
    std::fprintf(stderr, "tablerally-server: listening on %s:%d\n", config.listenHost.c_str(), config.listenPort);
    http.listen_after_bind();
    // Stopped by a signal, or the listener failed: either way the stopper is woken and joined.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return 0;
}

}  // namespace server
