/*
 * Owns the started coroutines and resumes each when its wait is over. Start runs a sequence to its
 * first wait; after that Update serves timed and next-frame waits, and EndFrame, called later in
 * the same frame, serves end-of-frame waits. Stopping only sets a flag, and Sweep destroys stopped
 * or finished coroutines once no step is executing.
 */
#include "host/Sequencer.h"

#include <algorithm>

namespace host {

Sequencer::~Sequencer() {
    for (Running& r : running_) r.handle.destroy();
}

void Sequencer::Step(Sequence::Handle h) {
    // Cleared before resuming, because the next co_await writes the new wait into the promise
    // during resume().
    h.promise().wait = Sequence::Wait::None;
    ++depth_;
    h.resume();
    --depth_;
}

void Sequencer::Start(const std::string& name, Sequence sequence) {
    // Release hands over ownership, so from here only Sweep or the destructor destroys the
    // coroutine.
    running_.push_back({name, sequence.Release(), false, true});
    // Step takes the handle by value: the vector may grow while it runs (a sequence can start another).
    Step(running_.back().handle);
    Sweep();
}

void Sequencer::Stop(const std::string& name) {
    for (Running& r : running_)
        if (r.name == name) r.stopped = true;
    Sweep();
}

void Sequencer::StopAll() {
    for (Running& r : running_) r.stopped = true;
    Sweep();
}

bool Sequencer::IsRunning(const std::string& name) const {
    return std::any_of(running_.begin(), running_.end(),
                       [&](const Running& r) { return r.name == name && !r.stopped && !r.handle.done(); });
}

std::vector<std::string> Sequencer::RunningNames() const {
    std::vector<std::string> names;
    for (const Running& r : running_)
        if (!r.stopped && !r.handle.done()) names.push_back(r.name);
    return names;
}

void Sequencer::Sweep() {
    if (depth_ > 0) return;  // a sequence is executing: its frame must stay alive until it suspends
    size_t kept = 0;
    for (size_t i = 0; i < running_.size(); ++i) {
        if (running_[i].stopped || running_[i].handle.done()) {
            running_[i].handle.destroy();
            continue;
        }
        // Skips moving an element onto itself, which could empty its name.
        if (kept != i) running_[kept] = std::move(running_[i]);
        ++kept;
    }
    running_.resize(kept);
}

void Sequencer::Update(float scaledDt) {
    const size_t count = running_.size();  // sequences started during this pass wait for the next
    for (size_t i = 0; i < count && i < running_.size(); ++i) {
        if (running_[i].stopped || running_[i].handle.done()) continue;
        // EndFrame clears the flag but does not test it, so an end-of-frame wait can still end in
        // the starting frame.
        if (running_[i].fresh) continue;  // its first wait counts from the next frame
        // The promise lives in the coroutine's frame, so this reference survives growth of the
        // vector.
        auto& promise = running_[i].handle.promise();
        bool resume = false;
        if (promise.wait == Sequence::Wait::Frame) {
            resume = true;
        } else if (promise.wait == Sequence::Wait::Seconds) {
            // A wait of 0.25 s with steps of 0.1 ends on the third Update; the 0.05 overshoot is
            // not carried into the next wait. A step of 0 holds timed waits, while next-frame
            // waits still run.
            promise.remaining -= scaledDt;
            resume = promise.remaining <= 0.0f;
        }
        if (resume) Step(running_[i].handle);
    }
    Sweep();
}

void Sequencer::EndFrame() {
    const size_t count = running_.size();
    for (size_t i = 0; i < count && i < running_.size(); ++i) {
        if (running_[i].stopped || running_[i].handle.done()) continue;
        if (running_[i].handle.promise().wait == Sequence::Wait::EndOfFrame) Step(running_[i].handle);
    }
    for (Running& r : running_) r.fresh = false;
    Sweep();
}

}  // namespace host
