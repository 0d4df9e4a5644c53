#include "shell/core/runtime.hpp"

#include <glib.h>

#include <memory>

namespace vm {

namespace {
void run_task(gpointer data, gpointer) {
  std::unique_ptr<std::function<void()>> task(static_cast<std::function<void()>*>(data));
  (*task)();
}

gboolean run_main_fn(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void delete_main_fn(gpointer data) { delete static_cast<std::function<void()>*>(data); }
}  // namespace

Runtime::Runtime(int max_threads) : pool_(g_thread_pool_new(run_task, nullptr, max_threads, FALSE, nullptr)) {}

Runtime::~Runtime() { g_thread_pool_free(pool_, FALSE, TRUE); }

void Runtime::spawn(std::function<void()> task) {
  g_thread_pool_push(pool_, new std::function<void()>(std::move(task)), nullptr);
}

void run_on_main(std::function<void()> fn) {
  GMainContext* main = g_main_context_default();
  if (g_main_context_is_owner(main)) {
    fn();
    return;
  }
  // Always queued from any other thread. g_main_context_invoke would run `fn` right here when
  // nobody owns the context yet (before the main loop first runs): a responder that quits the
  // loop would then quit it before it runs, and the main thread would wait forever.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, run_main_fn, new std::function<void()>(std::move(fn)), delete_main_fn);
  g_source_attach(source, main);
  g_source_unref(source);
}

}  // namespace vm
