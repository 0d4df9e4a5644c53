#include "shell/core/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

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

int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

// Restores what a worker thread may have changed: an empty signal mask and SIGPIPE's default.
struct SpawnAttr {
  posix_spawnattr_t attr;
  SpawnAttr() {
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnAttr() { posix_spawnattr_destroy(&attr); }
};

// The environment a started program gets: ours, less what the shell set for itself alone.
struct ChildEnvironment {
  char** vars = child_environment();
  ChildEnvironment() = default;
  ChildEnvironment(const ChildEnvironment&) = delete;
  ChildEnvironment& operator=(const ChildEnvironment&) = delete;
  ~ChildEnvironment() { g_strfreev(vars); }
};

}  // namespace

std::optional<Finished> run_and_wait(const std::vector<std::string>& argv, bool capture_out) {
  if (argv.empty()) return std::nullopt;
  int pipe_fds[2] = {-1, -1};
  if (capture_out && ::pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (capture_out)
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  SpawnAttr attr;

  auto args = c_argv(argv);
  ChildEnvironment env;
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, args[0], &actions, &attr.attr, args.data(), env.vars);
  posix_spawn_file_actions_destroy(&actions);
  if (capture_out) ::close(pipe_fds[1]);
  if (rc != 0) {
    if (capture_out) ::close(pipe_fds[0]);
    return std::nullopt;
  }

  Finished done;
  if (capture_out) {
    char buf[4096];
    for (;;) {
      ssize_t n = ::read(pipe_fds[0], buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done.out.append(buf, static_cast<size_t>(n));
    }
    ::close(pipe_fds[0]);
  }
  int status = wait_for(pid);
  if (status >= 0 && WIFEXITED(status)) {
    done.exited = true;
    done.status = WEXITSTATUS(status);
  }
  return done;
}

Status spawn_detached(const std::vector<std::string>& argv, const std::string& cwd) {
  if (argv.empty()) return fail(fs::os_error_text(EINVAL));
  auto args = c_argv(argv);
  const char* dir = cwd.c_str();
  // Built before the fork: the child may only call what is safe after a fork in a threaded process.
  ChildEnvironment env;

  // The start is reported through a close-on-exec pipe: end of file means the program runs,
  // an errno value means it did not start.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return fail(fs::os_error_text(errno));

  // Two forks: the middle process ends at once, so the game is adopted by init and its exit
  // is collected there; nothing of ours has to wait for it.
  pid_t middle = ::fork();
  if (middle < 0) {
    int err = errno;
    ::close(report[0]);
    ::close(report[1]);
    return fail(fs::os_error_text(err));
  }
  if (middle == 0) {
    ::close(report[0]);
    pid_t game = ::fork();
    if (game < 0) {
      int err = errno;
      (void)!::write(report[1], &err, sizeof err);
      ::_exit(1);
    }
    if (game > 0) ::_exit(0);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    if (::chdir(dir) == 0) ::execvpe(args[0], args.data(), env.vars);
    int err = errno;
    (void)!::write(report[1], &err, sizeof err);
    ::_exit(127);
  }

  ::close(report[1]);
  int err = 0;
  size_t got = 0;
  while (got < sizeof err) {
    ssize_t n = ::read(report[0], reinterpret_cast<char*>(&err) + got, sizeof err - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(report[0]);
  wait_for(middle);
  if (got == sizeof err) return fail(fs::os_error_text(err));
  return {};
}

}  // namespace vm
