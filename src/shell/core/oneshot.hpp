#pragma once
// A one-shot channel: one text handed from one thread to another that waits for it with a deadline.
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <utility>

namespace vm::oneshot {

// The sending end. Dropping it without sending closes the channel.
class Sender {
 public:
  explicit Sender(std::promise<std::string> promise) : promise_(std::move(promise)) {}
  // A spent std::promise throws on set_value: the emptied optional makes a second send do nothing.
  Sender(Sender&& other) noexcept : promise_(std::exchange(other.promise_, std::nullopt)) {}
  Sender& operator=(Sender&&) = delete;
  // Consumes the sender. A receiver that has already given up drops the value.
  void send(std::string value) &&;

 private:
  std::optional<std::promise<std::string>> promise_;
};

class Receiver {
 public:
  enum class Outcome { Received, Closed, TimedOut };
  explicit Receiver(std::future<std::string> future) : future_(std::move(future)) {}
  Receiver(Receiver&&) = default;
  // Waits until a value arrives, the sender is dropped, or `deadline` passes.
  Outcome wait_until(std::chrono::steady_clock::time_point deadline, std::string& value);

 private:
  std::future<std::string> future_;
};

struct Channel {
  Sender sender;
  Receiver receiver;
};
Channel make_channel();

}  // namespace vm::oneshot
