#pragma once
// A one-shot channel: one text handed from one thread to another that waits for it with a deadline.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vm::oneshot {

struct State {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<std::string> value;
  bool sender_gone = false;
  bool receiver_gone = false;
};

// The sending end. Dropping it without sending closes the channel.
class Sender {
 public:
  explicit Sender(std::shared_ptr<State> state) : state_(std::move(state)) {}
  Sender(Sender&&) = default;
  Sender& operator=(Sender&&) = delete;
  ~Sender();
  // Consumes the sender. A receiver that has already given up drops the value.
  void send(std::string value) &&;

 private:
  std::shared_ptr<State> state_;
};

class Receiver {
 public:
  enum class Outcome { Received, Closed, TimedOut };
  explicit Receiver(std::shared_ptr<State> state) : state_(std::move(state)) {}
  Receiver(Receiver&&) = default;
  ~Receiver();
  // Waits until a value arrives, the sender is dropped, or `deadline` passes.
  Outcome wait_until(std::chrono::steady_clock::time_point deadline, std::string& value);

 private:
  std::shared_ptr<State> state_;
};

struct Channel {
  Sender sender;
  Receiver receiver;
};
Channel make_channel();

}  // namespace vm::oneshot
