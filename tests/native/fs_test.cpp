// Whole-file replacement: a failed write keeps the old file, links are replaced, readers never see a torn file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "shell/core/fs.hpp"
#include "support/support.hpp"

namespace {

using vmtest::read_file;
using vmtest::write_file;

// The names are sorted so that comparisons do not depend on directory order; read_dir's result is
// dereferenced directly, so dir must exist.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  auto entries = vm::fs::read_dir(dir);
  for (const auto& e : *entries) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(AtomicWrite, AFailureHalfwayKeepsTheOldFileWholeAndLeavesNoTemporaryFile) {
  vmtest::TempDir dir;
  std::string target = dir.path() + "/mod.jar";
  write_file(target, "old and whole");
  {
    // The 100000-byte write needs more than the 4096 bytes the limit allows, so it fails partway
    // with the text for error number 27.
    vmtest::FileSizeLimit limit(4096);
    auto written = vm::fs::write_file(target, std::string(100000, 'n'));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "File too large (os error 27)");
  }
  EXPECT_EQ(read_file(target), "old and whole");
  // Only the target remains, so the failed write left no temporary file behind.
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"mod.jar"});

  // A file dropped before its commit leaves nothing either.
  { ASSERT_TRUE(vm::fs::AtomicFile::create(target)->write("never committed")); }
  EXPECT_EQ(read_file(target), "old and whole");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"mod.jar"});
}

TEST(AtomicWrite, ALinkAtTheTargetIsReplacedNeverFollowed) {
  // The test runs once with a link to an existing file and once with a dangling link.
  for (bool dangling : {false, true}) {
    vmtest::TempDir dir;
    std::string outside = dir.path() + "/outside.txt";
    if (!dangling) write_file(outside, "keep");
    std::string target = dir.path() + "/in/link.jar";
    ASSERT_TRUE(vm::fs::create_dir_all(dir.path() + "/in"));
    ASSERT_EQ(::symlink(outside.c_str(), target.c_str()), 0);

    ASSERT_TRUE(vm::fs::write_file(target, "new", 0640));
    struct stat st;
    ASSERT_EQ(::lstat(target.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << dangling;
    // Clearing 0022 from 0640 leaves 0640 on the new regular file.
    EXPECT_EQ(st.st_mode & 07777, 0640u & ~0022u & 07777) << dangling;
    EXPECT_EQ(read_file(target), "new");
    // A dangling link's target is never created, and an existing one keeps its text.
    EXPECT_EQ(vm::fs::exists(outside), !dangling);
    if (!dangling) {
      EXPECT_EQ(read_file(outside), "keep");
    }
  }
}

TEST(AtomicWrite, ConcurrentWritersNeverTearTheFile) {
  vmtest::TempDir dir;
  std::string target = dir.path() + "/same.jar";
  constexpr int kWriters = 4;
  std::vector<std::string> contents;
  // Each writer's content has its own length (300000, 301000, and so on) and its own letter, so
  // any mixed or partial file matches none of them.
  for (int i = 0; i < kWriters; ++i) contents.push_back(std::string(300000 + i * 1000, static_cast<char>('a' + i)));
  write_file(target, contents[0]);

  std::atomic<bool> stop{false};
  std::atomic<int> torn{0}, failed{0};
  std::thread reader([&] {
    while (!stop) {
      std::string seen = read_file(target);
      // Every read must equal one writer's content whole; anything else counts as torn.
      if (std::find(contents.begin(), contents.end(), seen) == contents.end()) ++torn;
    }
  });
  std::vector<std::thread> writers;
  for (int i = 0; i < kWriters; ++i)
    writers.emplace_back([&, i] {
      for (int round = 0; round < 25; ++round)
        if (!vm::fs::write_file(target, contents[i])) ++failed;
    });
  for (auto& w : writers) w.join();
  stop = true;
  reader.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(failed, 0);
  // Once all 100 writes are done, only the target remains, with no leftover temporaries.
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"same.jar"});
}

TEST(PlainName, RefusesSeparatorsNulDotNamesAndTheEmptyName) {
  using namespace std::string_literals;
  // The s suffix keeps the embedded NUL bytes inside each string's length.
  for (const std::string& bad : {"a/b"s, "/"s, "."s, ".."s, "a.jar\0zzz"s, "\0"s, ""s})
    EXPECT_FALSE(vm::fs::is_plain_name(bad)) << bad;
  // Dots are rejected only as the whole name "." or "..", and bytes that are not valid UTF-8 are
  // accepted.
  for (std::string_view good : {"a.jar", "..a", "a..", ". .", "\xff.jar"}) EXPECT_TRUE(vm::fs::is_plain_name(good)) << good;
}

// The start-up's handling of SIGXFSZ: a write past the limit fails with the system's text, and a
// program started afterwards has the signal's default, not an inherited "ignore".
TEST(FileSizeSignal, AWritePastTheLimitFailsAndStartedProgramsKeepTheDefault) {
  vmtest::TempDir dir;
  const std::string status = dir.path() + "/status";
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // In the forked child, the start-up call is followed by a 4096-byte soft file-size limit, so the
  // big write must fail with an error rather than end the child by signal.
  if (pid == 0) {
    vm::fs::ignore_file_size_signal();
    rlimit capped{};
    ::getrlimit(RLIMIT_FSIZE, &capped);
    capped.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &capped);
    auto written = vm::fs::write_file(dir.path() + "/big.jar", std::string(100000, 'n'));
    // Exit code 2 tells the parent that the write succeeded or failed with other text.
    if (written || written.error() != "File too large (os error 27)") ::_exit(2);
    // grep reads its own /proc status, so the SigIgn line shows the ignored-signal mask of a
    // program started after the start-up call.
    execl("/bin/sh", "sh", "-c", ("exec grep SigIgn /proc/self/status > " + status).c_str(), nullptr);
    ::_exit(127);
  }
  int exit_status = 0;
  ASSERT_EQ(::waitpid(pid, &exit_status, 0), pid);
  ASSERT_TRUE(WIFEXITED(exit_status));
  ASSERT_EQ(WEXITSTATUS(exit_status), 0) << "2: the write did not fail with the system's text";
  // Only the status file is present, so the failed big write left no file in the folder.
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"status"});
  std::string line = read_file(status);  // "SigIgn:\t0000000000001000\n"
  ASSERT_TRUE(line.starts_with("SigIgn:")) << line;
  // substr(7) skips "SigIgn:", stoull skips the tab and reads hexadecimal, and signal n appears as
  // bit n - 1 of the mask.
  unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
  EXPECT_EQ(ignored & (1ULL << (SIGXFSZ - 1)), 0u) << line;
}

}  // namespace
