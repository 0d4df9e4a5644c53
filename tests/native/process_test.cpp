// Started programs: the system's text when one cannot start, the streams, environment and signals
// they get, and no child of ours left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/core/child_env.hpp"
#include "shell/core/fs.hpp"
#include "shell/core/process.hpp"
#include "support/support.hpp"

namespace {

using vmtest::read_file;
using vmtest::write_file;
using Args = std::vector<std::string>;

// Points one of this process's descriptors elsewhere for the life of the object.
class Redirect {
 public:
  // dup keeps the original descriptor so the destructor can put it back. Declaring several
  // Redirects in one statement restores them in reverse order.
  Redirect(int fd, int to) : fd_(fd), saved_(::dup(fd)) { ::dup2(to, fd); }
  ~Redirect() {
    ::dup2(saved_, fd_);
    ::close(saved_);
  }

 private:
  int fd_;
  int saved_;
};

// Reads until end-of-file, retrying on EINTR; any other error ends the read and returns what was
// read so far.
std::string read_to_end(int fd) {
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

struct DetachedRun {
  vm::Status started;
  std::string output;  // both output streams, read until the program (and whatever holds them) ends
};

// Starts argv detached with our standard input read from `input` and our standard output and error on
// one pipe, as the game would find them.
DetachedRun run_detached(const Args& argv, const std::string& cwd, const std::string& input) {
  int out[2];
  // O_CLOEXEC keeps these spare descriptors out of started programs. dup2 clears that flag on 0, 1
  // and 2, so a program receives the pipe only as its standard streams.
  EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
  int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(in, 0);
  DetachedRun run;
  // Flushing before the swap keeps earlier buffered test output out of the pipe.
  fflush(stdout);
  fflush(stderr);
  {
    // The scope ends right after the spawn, so our own streams are restored before we read.
    Redirect i(0, in), o(1, out[1]), e(2, out[1]);
    run.started = vm::spawn_detached(argv, cwd);
  }
  ::close(in);
  ::close(out[1]);
  run.output = read_to_end(out[0]);
  ::close(out[0]);
  return run;
}

bool no_child_left() {
  int status = 0;
  // With WNOHANG, waitpid(-1) fails with ECHILD only when this process has no child at all,
  // running or unreaped.
  return ::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

struct StartCase {
  const char* label;
  std::string program;
  std::string cwd;
  const char* error;
};

TEST(SpawnDetached, AStartThatFailsGivesTheSystemsText) {
  vmtest::TempDir tmp;
  const std::string& t = tmp.path();
  write_file(t + "/plain", "");
  write_file(t + "/busy", "#!/bin/sh\n");
  ::chmod((t + "/busy").c_str(), 0755);
  // Keeping the script open for writing is what makes starting it fail with "Text file busy".
  int writing = ::open((t + "/busy").c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writing, 0);
  const char* noent = "No such file or directory (os error 2)";
  const char* notdir = "Not a directory (os error 20)";
  for (const StartCase& c : std::vector<StartCase>{
           {"missing program", t + "/no-such-java", t, noent},
           {"missing from PATH", "velmorinth-no-such-program", t, noent},
           {"not executable", t + "/plain", t, "Permission denied (os error 13)"},
           {"program open for writing", t + "/busy", t, "Text file busy (os error 26)"},
           {"missing working directory", "true", t + "/gone", noent},
           {"working directory is a file", "true", t + "/plain", notdir},
           {"working directory checked before the program", t + "/no-such-java", t + "/plain", notdir},
       }) {
    auto started = vm::spawn_detached({c.program}, c.cwd);
    ASSERT_FALSE(started) << c.label;
    EXPECT_EQ(started.error(), c.error) << c.label;
  }
  ::close(writing);
}

TEST(SpawnDetached, LeavesNoChildOfOursBehind) {
  vmtest::TempDir tmp;
  ASSERT_TRUE(vm::spawn_detached({"true"}, tmp.path()));
  EXPECT_TRUE(no_child_left()) << "the game or its starter is a child of ours";
  ASSERT_FALSE(vm::spawn_detached({tmp.path() + "/no-such-java"}, tmp.path()));
  EXPECT_TRUE(no_child_left()) << "a failed start left a child of ours";
}

TEST(SpawnDetached, TheGameGetsOurStreamsAndItsWorkingDirectory) {
  vmtest::TempDir tmp;
  write_file(tmp.path() + "/input", "from our input\n");
  ASSERT_TRUE(vm::fs::create_dir_all(tmp.path() + "/game"));
  auto run = run_detached({"sh", "-c", "cat; echo to-error >&2; pwd"}, tmp.path() + "/game", tmp.path() + "/input");
  ASSERT_TRUE(run.started) << run.started.error();
  EXPECT_EQ(run.output, "from our input\nto-error\n" + tmp.path() + "/game\n");
}

TEST(RunAndWait, EmptyInputOnlyStandardOutputAndTheChildEnvironment) {
  vmtest::TempDir tmp;
  write_file(tmp.path() + "/input", "not for the program\n");
  ASSERT_EQ(setenv("VELMORINTH_TEST_USERS_OWN", "kept", 1), 0);
  // Set through set_for_shell_only, this variable must not reach the child, while the one set with
  // setenv must.
  ASSERT_TRUE(vm::set_for_shell_only("VELMORINTH_TEST_SHELL_ONLY", "1"));
  const Args script = {"sh", "-c",
                       "cat; echo out; echo err >&2; printenv VELMORINTH_TEST_USERS_OWN VELMORINTH_TEST_SHELL_ONLY; exit 3"};
  std::optional<vm::Finished> captured, discarded;
  int in = ::open((tmp.path() + "/input").c_str(), O_RDONLY | O_CLOEXEC);
  int ours = ::open((tmp.path() + "/ours").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(in, 0);
  ASSERT_GE(ours, 0);
  fflush(stdout);
  fflush(stderr);
  {
    Redirect i(0, in), o(1, ours), e(2, ours);
    captured = vm::run_and_wait(script, true);
    // In both calls the program must read nothing from our input and write nothing to our streams;
    // only the first call collects its standard output.
    discarded = vm::run_and_wait(script, false);
  }
  ::close(in);
  ::close(ours);
  unsetenv("VELMORINTH_TEST_USERS_OWN");
  unsetenv("VELMORINTH_TEST_SHELL_ONLY");
  ASSERT_TRUE(captured && discarded);
  // cat printing nothing shows the program's input was empty; printenv prints only "kept", and
  // stderr's "err" is never captured.
  EXPECT_EQ(captured->out, "out\nkept\n");
  EXPECT_EQ(discarded->out, "");
  for (const auto& done : {*captured, *discarded}) {
    EXPECT_TRUE(done.exited);
    EXPECT_EQ(done.status, 3);
  }
  EXPECT_EQ(read_file(tmp.path() + "/ours"), "") << "the program wrote to our own streams";
}

TEST(RunAndWait, ADeathBySignalIsNoExitAndAMissingProgramNoRun) {
  // A death by SIGKILL still counts as a run but not as an exit; a missing program gives no result
  // at all.
  auto killed = vm::run_and_wait({"sh", "-c", "kill -9 $$"}, false);
  ASSERT_TRUE(killed);
  EXPECT_FALSE(killed->exited);
  EXPECT_FALSE(vm::run_and_wait({"velmorinth-no-such-program"}, true));
}

// Both ways of starting, from a worker thread that blocks a signal while SIGPIPE is ignored: the
// program gets an empty signal mask and SIGPIPE's default.
TEST(StartedPrograms, GetAnEmptySignalMaskAndSigpipesDefault) {
  vmtest::TempDir tmp;
  write_file(tmp.path() + "/input", "");
  // grep prints the child's own blocked and ignored signal masks as hex lines.
  const Args report = {"grep", "-E", "^Sig(Blk|Ign):", "/proc/self/status"};
  std::vector<std::pair<const char*, std::function<std::string()>>> starters = {
      {"run_and_wait", [&] { return vm::run_and_wait(report, true).value_or(vm::Finished{}).out; }},
      {"spawn_detached", [&] { return run_detached(report, tmp.path(), tmp.path() + "/input").output; }},
  };
  // Ignoring SIGPIPE here means a started program would inherit that unless its starter resets it.
  auto old_pipe = std::signal(SIGPIPE, SIG_IGN);
  for (const auto& [label, start] : starters) {
    std::string lines;
    std::thread worker([&] {
      sigset_t blocked;
      sigemptyset(&blocked);
      sigaddset(&blocked, SIGUSR1);
      // The block applies only to the worker thread, which is also the thread that starts the
      // program.
      pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
      lines = start();
    });
    worker.join();
    auto field = [&](const std::string& name) -> unsigned long long {
      size_t at = lines.find(name + ":\t");
      // Reads up to 16 hex digits after "Name:\t". A missing line gives ~0, which fails both
      // checks.
      return at == std::string::npos ? ~0ULL : std::stoull(lines.substr(at + name.size() + 2, 16), nullptr, 16);
    };
    EXPECT_EQ(field("SigBlk"), 0u) << label << "\n" << lines;
    // Signal n is bit n-1 of the mask, so this masks out SIGPIPE's own bit.
    EXPECT_EQ(field("SigIgn") & (1ULL << (SIGPIPE - 1)), 0u) << label << "\n" << lines;
  }
  std::signal(SIGPIPE, old_pipe);
}

}  // namespace
