#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace core::low {

namespace detail {
template <class T>
struct OneShotState {
  std::mutex mutex;  // guards value
  std::condition_variable arrived;
  std::optional<T> value;
};
}  // namespace detail

// The sending end of a one-shot completion channel. Sending never blocks; only
// the first Send counts. Copies share the channel.
template <class T>
class OneShotSender {
 public:
  OneShotSender() = default;
  explicit OneShotSender(std::shared_ptr<detail::OneShotState<T>> state) : state_(std::move(state)) {}

  // Delivers `value` unless something was delivered already; a sender without
  // a channel does nothing.
  void Send(T value) const {
    if (!state_) return;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->value) return;
      state_->value = std::move(value);
    }
    state_->arrived.notify_all();
  }
  explicit operator bool() const { return static_cast<bool>(state_); }

 private:
  std::shared_ptr<detail::OneShotState<T>> state_;
};

// The receiving end: a blocking Wait and a non-blocking Poll. The value is
// taken once: after it has been received, Poll gives nothing again.
template <class T>
class OneShotReceiver {
 public:
  OneShotReceiver() = default;
  explicit OneShotReceiver(std::shared_ptr<detail::OneShotState<T>> state) : state_(std::move(state)) {}

  // Waits for the value. Only call it when a sender is known to send.
  T Wait() {
    std::unique_lock lock(state_->mutex);
    state_->arrived.wait(lock, [&] { return state_->value.has_value(); });
    taken_ = true;
    return *state_->value;
  }
  // The value if it has arrived and was not received yet.
  std::optional<T> Poll() {
    if (!state_ || taken_) return std::nullopt;
    std::lock_guard lock(state_->mutex);
    if (!state_->value) return std::nullopt;
    taken_ = true;
    return state_->value;
  }

 private:
  std::shared_ptr<detail::OneShotState<T>> state_;
  bool taken_ = false;
};

// A new one-shot channel: {sender, receiver}.
template <class T>
std::pair<OneShotSender<T>, OneShotReceiver<T>> MakeOneShot() {
  auto state = std::make_shared<detail::OneShotState<T>>();
  return {OneShotSender<T>(state), OneShotReceiver<T>(state)};
}

// The completion signal of the background loaders; a started loader sends it once, also when loading failed.
using Completion = OneShotSender<bool>;
using CompletionWait = OneShotReceiver<bool>;

}  // namespace core::low
