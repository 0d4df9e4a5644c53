// The no-replace rename on a file system that has neither RENAME_NOREPLACE nor hard links (this
// program's renameat2 and link always fail, see shims/no_exclusive_rename.c): it claims the new
// name before it renames, so a taken name is never replaced, not even by a racing switch.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <map>
#include <string>
#include <thread>

#include "shell/core/fs.hpp"
#include "support/support.hpp"

namespace {

using vmtest::read_file;
using vmtest::write_file;

// Every entry of `dir` with what it holds: a file's bytes, "<folder>" or "<link to X>".
std::map<std::string, std::string> entries_of(const std::string& dir) {
  std::map<std::string, std::string> out;
  auto entries = vm::fs::read_dir(dir);
  EXPECT_TRUE(entries) << dir;
  for (const auto& e : entries.value_or(std::vector<vm::fs::DirEntry>{})) {
    struct stat st;
    EXPECT_EQ(::lstat(e.path.c_str(), &st), 0) << e.path;
    if (S_ISDIR(st.st_mode)) {
      out[e.name] = "<folder>";
    } else if (S_ISLNK(st.st_mode)) {
      char target[256] = {};
      EXPECT_GT(::readlink(e.path.c_str(), target, sizeof target - 1), 0);
      out[e.name] = std::string("<link to ") + target + ">";
    } else {
      out[e.name] = read_file(e.path);
    }
  }
  return out;
}

enum class Kind { File, Folder, EmptyFolder, DanglingLink };

void make(const std::string& path, Kind kind) {
  switch (kind) {
    case Kind::File: write_file(path, "bytes of " + path.substr(path.rfind('/') + 1)); break;
    case Kind::Folder: write_file(path + "/inside.txt", "inside"); break;
    case Kind::EmptyFolder: ASSERT_EQ(::mkdir(path.c_str(), 0755), 0); break;
    case Kind::DanglingLink: ASSERT_EQ(::symlink("nowhere.jar", path.c_str()), 0); break;
  }
}

TEST(RenameFallback, ThisProgramHasNeitherExclusiveRenameNorHardLinks) {
  vmtest::TempDir dir;
  write_file(dir.path() + "/a", "a");
  errno = 0;
  EXPECT_EQ(::renameat2(AT_FDCWD, (dir.path() + "/a").c_str(), AT_FDCWD, (dir.path() + "/b").c_str(), RENAME_NOREPLACE), -1);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(::link((dir.path() + "/a").c_str(), (dir.path() + "/b").c_str()), -1);
  EXPECT_EQ(errno, EPERM);
}

TEST(RenameFallback, RefusesEveryKindOfTakenNameAndRenamesToAFreeOne) {
  for (Kind source : {Kind::File, Kind::Folder, Kind::EmptyFolder, Kind::DanglingLink}) {
    for (Kind taken : {Kind::File, Kind::Folder, Kind::EmptyFolder, Kind::DanglingLink}) {
      SCOPED_TRACE("source kind " + std::to_string(int(source)) + ", taken by kind " + std::to_string(int(taken)));
      vmtest::TempDir dir;
      make(dir.path() + "/x.jar", source);
      make(dir.path() + "/x.jar.disabled", taken);
      auto before = entries_of(dir.path());
      auto renamed = vm::fs::rename_no_replace(dir.path() + "/x.jar", dir.path() + "/x.jar.disabled");
      ASSERT_TRUE(renamed) << renamed.error();
      EXPECT_FALSE(*renamed);
      EXPECT_EQ(entries_of(dir.path()), before);
    }
    SCOPED_TRACE("source kind " + std::to_string(int(source)) + ", free name");
    vmtest::TempDir dir;
    make(dir.path() + "/x.jar", source);
    auto before = entries_of(dir.path());
    auto renamed = vm::fs::rename_no_replace(dir.path() + "/x.jar", dir.path() + "/x.jar.disabled");
    ASSERT_TRUE(renamed) << renamed.error();
    EXPECT_TRUE(*renamed);
    EXPECT_EQ(entries_of(dir.path()), (std::map<std::string, std::string>{{"x.jar.disabled", before["x.jar"]}}));
  }
}

TEST(RenameFallback, AFailedRenameTakesBackItsClaimAndKeepsTheSource) {
  {  // a file: the system refuses the rename itself
    vmtest::TempDir dir;
    make(dir.path() + "/refuse-rename.jar", Kind::File);
    auto before = entries_of(dir.path());
    auto renamed = vm::fs::rename_no_replace(dir.path() + "/refuse-rename.jar", dir.path() + "/refuse-rename.jar.disabled");
    ASSERT_FALSE(renamed);
    EXPECT_EQ(renamed.error(), "Input/output error (os error 5)");
    EXPECT_EQ(entries_of(dir.path()), before);
  }
  {  // a folder into itself
    vmtest::TempDir dir;
    make(dir.path() + "/d.jar", Kind::Folder);
    auto renamed = vm::fs::rename_no_replace(dir.path() + "/d.jar", dir.path() + "/d.jar/d.jar.disabled");
    ASSERT_FALSE(renamed);
    EXPECT_EQ(renamed.error(), "Invalid argument (os error 22)");
    EXPECT_EQ(entries_of(dir.path() + "/d.jar"), (std::map<std::string, std::string>{{"inside.txt", "inside"}}));
  }
  {  // a missing source claims nothing
    vmtest::TempDir dir;
    auto renamed = vm::fs::rename_no_replace(dir.path() + "/gone.jar", dir.path() + "/gone.jar.disabled");
    ASSERT_FALSE(renamed);
    EXPECT_EQ(renamed.error(), "No such file or directory (os error 2)");
    EXPECT_TRUE(entries_of(dir.path()).empty());
  }
}

// Two switches to one name at once (a.jar and a.jar.jar both become a.jar.disabled): exactly one
// wins, and the other file stays as it was.
TEST(RenameFallback, TwoSwitchesToOneNameNeverLoseAFile) {
  constexpr int kRounds = 400;
  vmtest::TempDir dir;
  const std::string to = dir.path() + "/a.jar.disabled";
  std::atomic<int> go{0};  // round number + 1 once the files of that round are in place
  std::barrier done(3);
  std::string outcome[2];  // "renamed", "taken" or the error
  auto racer = [&](int me, const std::string& from) {
    for (int r = 0; r < kRounds; ++r) {
      while (go.load() != r + 1) {
      }  // spin, so that both start as close together as possible
      auto renamed = vm::fs::rename_no_replace(from, to);
      outcome[me] = !renamed ? renamed.error() : *renamed ? "renamed" : "taken";
      done.arrive_and_wait();
    }
  };
  std::thread one(racer, 0, dir.path() + "/a.jar"), two(racer, 1, dir.path() + "/a.jar.jar");
  const std::map<std::string, std::string> first_won{{"a.jar.disabled", "one"}, {"a.jar.jar", "two"}};
  const std::map<std::string, std::string> second_won{{"a.jar", "one"}, {"a.jar.disabled", "two"}};
  int bad_rounds = 0;
  std::string first_bad;
  for (int r = 0; r < kRounds; ++r) {
    for (const auto& [name, bytes] : entries_of(dir.path())) ::unlink((dir.path() + "/" + name).c_str());
    write_file(dir.path() + "/a.jar", "one");
    write_file(dir.path() + "/a.jar.jar", "two");
    go = r + 1;
    done.arrive_and_wait();
    auto files = entries_of(dir.path());
    bool ok = (outcome[0] == "renamed" && outcome[1] == "taken" && files == first_won) ||
              (outcome[0] == "taken" && outcome[1] == "renamed" && files == second_won);
    if (!ok && bad_rounds++ == 0) {
      first_bad = "round " + std::to_string(r) + ": " + outcome[0] + " / " + outcome[1] + ", files:";
      for (const auto& [name, bytes] : files) first_bad += " " + name + "=" + bytes;
    }
  }
  one.join();
  two.join();
  EXPECT_EQ(bad_rounds, 0) << first_bad;
}

}  // namespace
