#pragma once
// Task runtime: commands run on a pool of worker threads; results hop back to the main loop.
#include <functional>
#include <future>
#include <type_traits>

typedef struct _GThreadPool GThreadPool;

namespace vm {

class Runtime {
 public:
  explicit Runtime(int max_threads = 16);
  ~Runtime();  // waits for queued tasks
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  void spawn(std::function<void()> task);

 private:
  GThreadPool* pool_;
};

// Queues `fn` on the default main context (the GTK main loop in the app); runs it inline only
// when the calling thread owns that context, never on a thread that merely could acquire it.
void run_on_main(std::function<void()> fn);

// Runs `fn` on the main loop and waits for its result. For work that must touch GTK from a task.
template <class F>
auto run_on_main_and_wait(F fn) -> std::invoke_result_t<F> {
  using R = std::invoke_result_t<F>;
  auto promise = std::make_shared<std::promise<R>>();
  auto future = promise->get_future();
  run_on_main([promise, fn = std::move(fn)]() mutable {
    if constexpr (std::is_void_v<R>) {
      fn();
      promise->set_value();
    } else {
      promise->set_value(fn());
    }
  });
  return future.get();
}

}  // namespace vm
