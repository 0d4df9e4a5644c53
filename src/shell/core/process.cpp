#include "shell/core/process.hpp"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <utility>

#include <glib.h>

#include "shell/core/child_env.hpp"
#include "shell/core/fs.hpp"

namespace vm {

namespace {

std::vector<char*> c_argv(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  out.reserve(argv.size() + 1);
  for (const std::string& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

// Runs in the child before exec: GLib keeps the signal mask a worker thread may have changed.
void reset_signals(gpointer) {
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
}

// GLib's start errors that stand for one system error.
constexpr std::pair<int, int> kSpawnErrors[] = {
    {G_SPAWN_ERROR_ACCES, EACCES},   {G_SPAWN_ERROR_PERM, EPERM},     {G_SPAWN_ERROR_TOO_BIG, E2BIG},
    {G_SPAWN_ERROR_NOEXEC, ENOEXEC}, {G_SPAWN_ERROR_NOENT, ENOENT},   {G_SPAWN_ERROR_NAMETOOLONG, ENAMETOOLONG},
    {G_SPAWN_ERROR_NOMEM, ENOMEM},   {G_SPAWN_ERROR_NOTDIR, ENOTDIR}, {G_SPAWN_ERROR_LOOP, ELOOP},
    {G_SPAWN_ERROR_TXTBUSY, ETXTBSY}, {G_SPAWN_ERROR_IO, EIO},        {G_SPAWN_ERROR_NFILE, ENFILE},
    {G_SPAWN_ERROR_MFILE, EMFILE},   {G_SPAWN_ERROR_INVAL, EINVAL},   {G_SPAWN_ERROR_ISDIR, EISDIR},
    {G_SPAWN_ERROR_LIBBAD, ELIBBAD},
};

// The system's error text for a start GLib refused.
std::string start_error_text(const GError& error) {
  if (error.domain == G_SPAWN_ERROR)
    for (auto [code, err] : kSpawnErrors)
      if (error.code == code) return fs::os_error_text(err);
  // GLib names a failed chdir or fork, and ETXTBSY (its table misspells it), only at the end of its message.
  for (int err = 1; err < 256; ++err)
    if (g_str_has_suffix(error.message, ("(" + std::string(g_strerror(err)) + ")").c_str())) return fs::os_error_text(err);
  return error.message;
}

}  // namespace

std::optional<Finished> run_and_wait(const std::vector<std::string>& argv, bool capture_out) {
  if (argv.empty()) return std::nullopt;
  auto args = c_argv(argv);
  Environ env = child_environment();
  int flags = G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL | (capture_out ? 0 : G_SPAWN_STDOUT_TO_DEV_NULL);
  gchar* out = nullptr;
  int status = -1;
  if (!g_spawn_sync(nullptr, args.data(), env.get(), GSpawnFlags(flags), reset_signals, nullptr, capture_out ? &out : nullptr,
                    nullptr, &status, nullptr))
    return std::nullopt;
  Finished done;
  if (out) done.out = out;
  g_free(out);
  if (WIFEXITED(status)) {
    done.exited = true;
    done.status = WEXITSTATUS(status);
  }
  return done;
}

Status spawn_detached(const std::vector<std::string>& argv, const std::string& cwd) {
  if (argv.empty()) return fail(fs::os_error_text(EINVAL));
  auto args = c_argv(argv);
  Environ env = child_environment();
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib starts it from a middle process it collects at once: init adopts the game.
  GError* error = nullptr;
  if (g_spawn_async(cwd.c_str(), args.data(), env.get(), GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_CHILD_INHERITS_STDIN),
                    reset_signals, nullptr, nullptr, &error))
    return {};
  std::string text = start_error_text(*error);
  g_error_free(error);
  return fail(text);
}

}  // namespace vm
