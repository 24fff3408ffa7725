#pragma once

#include <mutex>
#include <vector>

namespace engine {

/// Hands values raised on another thread to the main thread: any thread pushes, the main thread
/// takes everything pushed so far, once a frame.
template <typename T> class MainThreadQueue {
public:
    void Push(T value) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(value));
    }
    std::vector<T> TakeAll() {
        std::lock_guard lock(mutex_);
        std::vector<T> out;
        out.swap(items_);
        return out;
    }

private:
    std::mutex mutex_;
    std::vector<T> items_;
};

} // namespace engine
