#include "shell/core/oneshot.hpp"

namespace vm::oneshot {

void Sender::send(std::string value) && {
  std::optional<std::promise<std::string>> promise = std::exchange(promise_, std::nullopt);
  if (promise) promise->set_value(std::move(value));
}

Receiver::Outcome Receiver::wait_until(std::chrono::steady_clock::time_point deadline, std::string& value) {
  // A value already taken, or the sender already seen gone, leaves the channel closed.
  if (!future_.valid()) return Outcome::Closed;
  if (future_.wait_until(deadline) == std::future_status::timeout) return Outcome::TimedOut;
  try {
    value = future_.get();
    return Outcome::Received;
  } catch (const std::future_error&) {
    // The only error this future can hold: the promise was destroyed without a value (broken_promise).
    return Outcome::Closed;
  }
}

Channel make_channel() {
  std::promise<std::string> promise;
  std::future<std::string> future = promise.get_future();
  return Channel{Sender(std::move(promise)), Receiver(std::move(future))};
}

}  // namespace vm::oneshot
