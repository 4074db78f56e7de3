#pragma once
// The pictures the decoding pool's threads decode, counted by file as the pool's hook
// (DecodingPool::OnPicture) sees each. A file's decoding can be held at its pictures until a
// condition holds, as a reader that does not look at its stop holds its thread. No hold outlasts
// half a minute from the count's making, so that no test hangs on one.

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

namespace glimora::test {

class HeldPictures {
public:
    using Until = std::function<bool(const HeldPictures&)>;  // asked under the lock

    // The pool's hook; the count must outlive every thread that calls it.
    std::function<void(const QString&)> Hook() {
        return [this](const QString& name) {
            std::unique_lock lock(mutex_);
            ++counts_[name];
            changed_.notify_all();
            if (!holds_.contains(name)) return;
            ++holding_[name];
            changed_.notify_all();
            changed_.wait_until(lock, deadline_, [&] {
                const auto hold = holds_.find(name);
                return hold == holds_.end() || hold->second(*this);
            });
            --holding_[name];
            changed_.notify_all();
        };
    }
    // The file's decoding waits at each of its pictures until `until` holds, or until Release.
    void HoldUntil(const QString& name, Until until) {
        const std::lock_guard lock(mutex_);
        holds_[name] = std::move(until);
    }
    void Hold(const QString& name) {
        HoldUntil(name, [](const HeldPictures&) { return false; });
    }
    void ReleaseAll() {
        {
            const std::lock_guard lock(mutex_);
            holds_.clear();
        }
        changed_.notify_all();
    }
    void Release(const QString& name) {
        {
            const std::lock_guard lock(mutex_);
            holds_.erase(name);
        }
        changed_.notify_all();
    }
    // The pictures of the file seen so far, under the lock (for an Until).
    int Count(const QString& name) const {
        const auto count = counts_.find(name);
        return count == counts_.end() ? 0 : count->second;
    }
    int Of(const QString& name) const {
        const std::lock_guard lock(mutex_);
        return Count(name);
    }
    // Whether a thread is held at a picture of the file.
    bool Held(const QString& name) const {
        const std::lock_guard lock(mutex_);
        return IsHeld(name);
    }
    // Waits until a thread is held at a picture of the file; false if none is by the deadline.
    bool WaitHeld(const QString& name) {
        std::unique_lock lock(mutex_);
        return changed_.wait_until(lock, deadline_, [&] { return IsHeld(name); });
    }

private:
    bool IsHeld(const QString& name) const {
        const auto holding = holding_.find(name);
        return holding != holding_.end() && holding->second > 0;
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<QString, int> counts_;
    std::map<QString, int> holding_;
    std::map<QString, Until> holds_;
    const std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(30);
};

}  // namespace glimora::test
