#include "shell/core/oneshot.hpp"

namespace vm::oneshot {

Sender::~Sender() {
  if (!state_) return;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->sender_gone = true;
  }
  state_->changed.notify_all();
}

void Sender::send(std::string value) && {
  auto state = std::move(state_);
  if (!state) return;
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    if (!state->receiver_gone) state->value = std::move(value);
    state->sender_gone = true;
  }
  state->changed.notify_all();
}

Receiver::~Receiver() {
  if (!state_) return;
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->receiver_gone = true;
  state_->value.reset();
}

Receiver::Outcome Receiver::wait_until(std::chrono::steady_clock::time_point deadline, std::string& value) {
  std::unique_lock<std::mutex> lock(state_->mutex);
  bool ready = state_->changed.wait_until(lock, deadline, [&] { return state_->value || state_->sender_gone; });
  if (state_->value) {
    value = std::move(*state_->value);
    state_->value.reset();
    return Outcome::Received;
  }
  return ready ? Outcome::Closed : Outcome::TimedOut;
}

Channel make_channel() {
  auto state = std::make_shared<State>();
  return Channel{Sender(state), Receiver(state)};
}

}  // namespace vm::oneshot
