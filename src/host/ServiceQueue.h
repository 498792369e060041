#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>
#ifndef __wasi__
#include <mutex>
#endif

namespace host {

// Where the platform services leave their results for the game. Any thread may post; the game
// thread takes them once per frame, before the controllers run. A result reaches the game
// neither inside the call that asked for it nor on another thread, and a result of an earlier
// launch never reaches a later one.
class ServiceQueue {
public:
    using Delivery = std::function<void()>;

    // The callback to hand to a worker or to keep for later: calling it (from any thread)
    // queues `callback` with its arguments for the next pump of the current launch.
    template <typename... A>
    std::function<void(A...)> Later(std::function<void(A...)> callback) {
        if (!callback) return [](A...) {};
        const uint64_t launch = Launch();
        return [this, launch, callback = std::move(callback)](A... args) {
            Post(launch, [callback, args...] { callback(args...); });
        };
    }
    void Post(Delivery delivery) { Post(Launch(), std::move(delivery)); }

    // Runs what was posted before this pump began; what those deliveries post waits a frame.
    void Pump();
    // A launch ends: what it left undelivered is dropped, and late results for it too.
    void EndLaunch();
    size_t Waiting() const;
    // Names the current launch, so that a provider can tell a listener of an ended one.
    uint64_t Launch() const;

private:
    struct Entry {
        uint64_t launch;
        Delivery delivery;
    };

    void Post(uint64_t launch, Delivery delivery);

#ifdef __wasi__
    // The wasm build has one thread and a C++ library without threads: nothing to guard.
    struct Mutex {
        void lock() {}
        void unlock() {}
    };
#else
    using Mutex = std::mutex;
#endif
    struct Locked {
        explicit Locked(Mutex& m) : mutex(m) { mutex.lock(); }
        ~Locked() { mutex.unlock(); }
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;
        Mutex& mutex;
    };

    mutable Mutex mutex_;
    uint64_t launch_ = 1;
    std::vector<Entry> waiting_;
};

}  // namespace host
