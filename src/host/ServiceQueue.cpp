/*
 * Carries results from any thread to the thread that calls Pump, tagging each with its launch so
 * that EndLaunch can shut out late ones.
 */
#include "host/ServiceQueue.h"

namespace host {

uint64_t ServiceQueue::Launch() const {
    Locked lock(mutex_);
    return launch_;
}

void ServiceQueue::Post(uint64_t launch, Delivery delivery) {
    Locked lock(mutex_);
    if (launch == launch_) waiting_.push_back({launch, std::move(delivery)});
}

void ServiceQueue::Pump() {
    std::vector<Entry> due;
    {
        Locked lock(mutex_);
        due.swap(waiting_);
    }
    // Outside the lock: a delivery may ask the service again, which posts.
    for (Entry& entry : due) {
        // Checked again for each entry, since an earlier delivery may have ended the launch.
        if (entry.launch == Launch()) entry.delivery();
    }
}

void ServiceQueue::EndLaunch() {
    Locked lock(mutex_);
    ++launch_;
    waiting_.clear();
}

size_t ServiceQueue::Waiting() const {
    Locked lock(mutex_);
    return waiting_.size();
}

}  // namespace host
