#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

namespace host {

// The latest items of a stream that may run for days: past the capacity the oldest goes,
// and is counted. Reads like the list it replaces (index, size, range-for).
template <typename T>
class RecentList {
public:
    explicit RecentList(size_t capacity) : capacity_(capacity) {}

    void push_back(T item) {
        if (capacity_ == 0) {
            ++dropped_;
            return;
        }
        if (items_.size() == capacity_) {
            items_.pop_front();
            ++dropped_;
        }
        items_.push_back(std::move(item));
    }
    void clear() {
        items_.clear();
        dropped_ = 0;
    }

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const T& operator[](size_t i) const { return items_[i]; }
    const T& back() const { return items_.back(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    size_t Capacity() const { return capacity_; }
    // Items let go since construction or the last clear.
    uint64_t Dropped() const { return dropped_; }

private:
    size_t capacity_;
    std::deque<T> items_;
    uint64_t dropped_ = 0;
};

}  // namespace host
