// Copies of a source that changes between two of its reads (this program's read calls
// after_source_read after each read, see shims/after_read.c).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>

#include "commands/minecraft/mods.hpp"
#include "shell/core/fs.hpp"
#include "support/support.hpp"

extern "C" void (*after_source_read)(int fd);

namespace {

using vmtest::read_file;
using vmtest::write_file;

// Runs `change` once, after the first read from the file `path` names now.
class AfterFirstRead {
 public:
  AfterFirstRead(const std::string& path, std::function<void()> change) {
    struct stat st;
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    change_ = std::move(change);
    calls_ = 0;
    after_source_read = [](int fd) {
      struct stat read_from;
      if (calls_ == 0 && ::fstat(fd, &read_from) == 0 && read_from.st_dev == dev_ && read_from.st_ino == ino_) {
        ++calls_;
        change_();
      }
    };
  }
  ~AfterFirstRead() { after_source_read = nullptr; }
  static int calls() { return calls_; }

 private:
  static inline dev_t dev_ = 0;
  static inline ino_t ino_ = 0;
  static inline std::function<void()> change_;
  static inline int calls_ = 0;
};

// Waits until a change made now gets another change time than the last one of `path` (the time
// has the clock's granularity, so a change within the same tick would not show).
void wait_for_next_clock_tick(const std::string& path) {
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
  timespec now;
  for (;;) {
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    if (now.tv_sec > st.st_ctim.tv_sec || (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec > st.st_ctim.tv_nsec)) return;
    ::usleep(1000);
  }
}

// Whether `path` holds `want`; else its size and first differing byte (the files are too long to print).
::testing::AssertionResult holds(const std::string& path, const std::string& want) {
  const std::string got = read_file(path);
  if (got == want) return ::testing::AssertionSuccess();
  auto differ = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  return ::testing::AssertionFailure() << path << " holds " << got.size() << " bytes, not " << want.size()
                                       << ", first differing at byte " << (differ.first - got.begin());
}

// Regression: a source written to while it was copied (shrunk, grown or rewritten in place, its
// modification time set back or not) was installed as a mix of both versions, and the install
// answered success.
TEST(CopyWhileTheSourceChanges, FailsAndKeepsTheOldTarget) {
  vmtest::TempHome home;
  const std::string source = home.path() + "/picked/changing.jar";
  const std::string mods = home.path() + "/.minecraft/mods";
  const std::string original(300000, 'o');
  struct Case {
    const char* label;
    std::function<void(int fd)> change;  // on the source, opened for writing
  } cases[] = {
      {"unchanged", [](int) {}},
      {"shrunk", [](int fd) { ASSERT_EQ(::ftruncate(fd, 1000), 0); }},
      {"grown", [](int fd) { ASSERT_EQ(::pwrite(fd, "more", 4, 300000), 4); }},
      {"rewritten in place", [](int fd) { ASSERT_EQ(::pwrite(fd, "new!", 4, 0), 4); }},
      {"rewritten in place, modification time set back",
       [](int fd) {
         struct stat st;
         ASSERT_EQ(::fstat(fd, &st), 0);
         ASSERT_EQ(::pwrite(fd, "new!", 4, 0), 4);
         const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
         ASSERT_EQ(::futimens(fd, times), 0);
       }},
      // The open source is the old file, unlinked: its link count and so its change time change.
      {"replaced by a rename",
       [&](int) {
         write_file(source + ".new", std::string(300000, 'n'));
         ASSERT_EQ(::rename((source + ".new").c_str(), source.c_str()), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    write_file(source, original);
    write_file(mods + "/m.jar", "older copy");
    wait_for_next_clock_tick(source);
    int fd = ::open(source.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    vm::Status installed;
    {
      AfterFirstRead seam(source, [&] { c.change(fd); });
      installed = vm::install_mod(source, "m.jar");
      EXPECT_EQ(AfterFirstRead::calls(), 1) << "the copy never reached the seam";
    }
    ::close(fd);
    if (std::string(c.label) == "unchanged") {
      EXPECT_TRUE(installed) << installed.error();
      EXPECT_TRUE(holds(mods + "/m.jar", original));
    } else {
      EXPECT_EQ(installed ? "success" : installed.error(), vm::fs::kSourceChanged + source);
      EXPECT_TRUE(holds(mods + "/m.jar", "older copy"));
    }
    // Nothing else in the folder: the temporary file is gone too.
    auto names = vm::fs::read_dir(mods);
    ASSERT_TRUE(names);
    EXPECT_EQ(names->size(), 1u);
  }
}

}  // namespace
