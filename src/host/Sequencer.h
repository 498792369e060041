#pragma once
#include <coroutine>
#include <exception>
#include <string>
#include <vector>

namespace host {

// A timed sequence: a coroutine that waits in scaled game seconds, one frame, or to the frame's end.
class Sequence {
public:
    enum class Wait { None, Seconds, Frame, EndOfFrame };

    struct promise_type {
        Wait wait = Wait::None;
        float remaining = 0.0f;

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {
#if defined(__cpp_exceptions)
            throw;
#else
            std::terminate();  // not reached: nothing throws in a build without exceptions
#endif
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { if (handle_) handle_.destroy(); }

    Handle Release() { Handle h = handle_; handle_ = nullptr; return h; }

private:
    explicit Sequence(Handle h) : handle_(h) {}
    Handle handle_;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = Sequence::Wait::Seconds;
        h.promise().remaining = seconds;
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = Sequence::Wait::Frame; }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = Sequence::Wait::EndOfFrame; }
    void await_resume() const noexcept {}
};

// Runs sequences between frames. Starting one runs it at once up to its first wait.
class Sequencer {
public:
    ~Sequencer();

    void Start(const std::string& name, Sequence sequence);
    void Stop(const std::string& name);  // every running sequence of that name; no further step runs
    void StopAll();
    bool IsRunning(const std::string& name) const;
    std::vector<std::string> RunningNames() const;

    void Update(float scaledDt);  // after the frame's updates: timed and next-frame waits
    void EndFrame();              // end-of-frame waits

private:
    struct Running {
        std::string name;
        Sequence::Handle handle;
        bool stopped = false;
        bool fresh = true;  // started this frame: its waits count from the next frame
    };
    void Step(Sequence::Handle h);  // resumes it up to its next wait
    void Sweep();

    std::vector<Running> running_;
    int depth_ = 0;
};

}  // namespace host
