// The saved game profile: file format, permissions, the lenient-to-none reader, logout.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "commands/signin/account.hpp"
#include "shell/core/fs.hpp"
#include "support/support.hpp"

namespace {

using vmtest::call;
using vmtest::read_file;
using vmtest::write_file;

// Each test gets its own temporary home and test state, so the profile file starts absent, and
// file() and mode() look at the path inside that home's data folder.
struct ProfileFixture : ::testing::Test {
  vmtest::TempHome home;
  vmtest::TestState t;
  std::string file() const { return home.data_dir() + "/minecraft_token.json"; }
  // mode() reports 0 when stat fails, so a missing file compares unequal to 0600 instead of
  // aborting the test.
  unsigned mode() const {
    struct stat st;
    // The 07777 mask keeps the permission and special bits and drops the file-type bits, so a
    // regular file stored as 0100600 compares as 0600.
    return ::stat(file().c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
  }
};

using ProfileStore = ProfileFixture;

// With no profile saved, both commands answer null rather than an error.
TEST_F(ProfileStore, NoFileMeansSignedOutAndLogoutCreatesNothing) {
  auto got = call(t.state, "get_mc_profile");
  ASSERT_TRUE(got) << got.error();
  EXPECT_TRUE(got->is_null());
  auto out = call(t.state, "logout_mc_profile");
  ASSERT_TRUE(out) << out.error();
  EXPECT_TRUE(out->is_null());
  // Logging out with nothing saved must not create the data folder as a side effect.
  EXPECT_FALSE(vm::fs::exists(home.data_dir()));
}

TEST_F(ProfileStore, SaveWritesCompactOwnerOnlyFileAndReplacesTheLast) {
  // The saved text is compact JSON with its keys in the order username, uuid, access_token, and
  // the file is owner-only.
  ASSERT_TRUE(vm::save_profile({"Steve", "069a79f444e94726a5befca90e38aaf5", "tok-1"}));
  EXPECT_EQ(read_file(file()), R"({"username":"Steve","uuid":"069a79f444e94726a5befca90e38aaf5","access_token":"tok-1"})");
  EXPECT_EQ(mode(), 0600u);

  // Widening the bits to 0644 first shows that a later save sets 0600 again instead of keeping
  // whatever mode the old file had.
  ASSERT_EQ(::chmod(file().c_str(), 0644), 0);
  ASSERT_TRUE(vm::save_profile({"Zo\xC3\xAB \"q\"", "u\n2", "t"}));
  // Non-ASCII bytes pass through unescaped, while the quotes become \" and the newline becomes \n.
  EXPECT_EQ(read_file(file()), "{\"username\":\"Zo\xC3\xAB \\\"q\\\"\",\"uuid\":\"u\\n2\",\"access_token\":\"t\"}");
  EXPECT_EQ(mode(), 0600u);

  // A link in the file's place is replaced by the file, never written through.
  std::string outside = home.path() + "/outside.txt";
  write_file(outside, "keep");
  ASSERT_EQ(::unlink(file().c_str()), 0);
  ASSERT_EQ(::symlink(outside.c_str(), file().c_str()), 0);
  ASSERT_TRUE(vm::save_profile({"Zo\xC3\xAB \"q\"", "u\n2", "t"}));
  // The outside file still holding "keep" shows that the save put a new file in the link's place
  // instead of writing through the link.
  EXPECT_EQ(read_file(outside), "keep");
  EXPECT_EQ(mode(), 0600u);

  auto got = call(t.state, "get_mc_profile");
  ASSERT_TRUE(got) << got.error();
  // Reading the profile back and dumping it gives exactly the saved file text, escapes included.
  EXPECT_EQ(got->dump(), "{\"username\":\"Zo\xC3\xAB \\\"q\\\"\",\"uuid\":\"u\\n2\",\"access_token\":\"t\"}");

  auto out = call(t.state, "logout_mc_profile");
  ASSERT_TRUE(out) << out.error();
  EXPECT_FALSE(vm::fs::exists(file()));
  // Logout removes only the file; the data folder it sat in stays.
  EXPECT_TRUE(vm::fs::is_dir(home.data_dir()));
}

// Whatever lies in the data folder while the profile is being saved is the owner's alone, even
// with an open umask: the bits are set when the file is created, not after its bytes are in.
TEST_F(ProfileStore, NoFileOfTheSaveIsEverReadableByOthers) {
  ASSERT_TRUE(vm::save_profile({"Steve", "u", "t"}));
  // An umask of 0 means any group or other bits the save code leaves on a created file would show;
  // the old umask is restored only after the watcher has stopped.
  mode_t old_umask = ::umask(0);
  std::atomic<bool> saving{true};
  std::atomic<int> exposed{0};
  // The watcher scans the data folder until saving ends and counts every regular file, including
  // temporaries, that has any group or other bit; lstat keeps it from following links.
  std::thread watcher([&] {
    while (saving) {
      std::error_code ec;
      // The error_code overload keeps the scan from throwing when an entry vanishes mid-scan; on
      // an error the loop simply sees no entries that pass.
      for (const auto& e : std::filesystem::directory_iterator(home.data_dir(), ec)) {
        struct stat st;
        if (::lstat(e.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) ++exposed;
      }
    }
  });
  bool saved = true;
  // 300 saves with different tokens give the watcher many chances to catch a partly created file;
  // the loop stops at the first failed save.
  for (int i = 0; i < 300 && saved; ++i) saved = vm::save_profile({"Steve", "u", "token-" + std::to_string(i)}).has_value();
  // The flag must be cleared before join, or the watcher would loop forever.
  saving = false;
  watcher.join();
  ::umask(old_umask);
  EXPECT_TRUE(saved);
  EXPECT_EQ(exposed, 0);
  EXPECT_EQ(mode(), 0600u);
}

TEST_F(ProfileStore, ExtraKeysAreReadAndDroppedByTheNextSave) {
  // The stored keys are in a different order, include an extra "expires" key and are followed by
  // trailing whitespace, and the file still loads.
  write_file(file(), "{\"access_token\":\"a\",\"expires\":5,\"uuid\":\"u\",\"username\":\"n\"}\n  \t");
  auto loaded = vm::load_profile();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->username, "n");
  EXPECT_EQ(loaded->uuid, "u");
  EXPECT_EQ(loaded->access_token, "a");
  ASSERT_TRUE(vm::save_profile(*loaded));
  // Saving the loaded profile again drops "expires" and writes the keys in their usual order.
  EXPECT_EQ(read_file(file()), R"({"username":"n","uuid":"u","access_token":"a"})");
}

TEST_F(ProfileStore, InvalidContentsReadAsNone) {
  // Rejected contents: a missing key, empty text, a non-object, trailing text, a number uuid, a
  // null token, a duplicate key, a byte that is not valid UTF-8, and extra bytes before the
  // opening brace.
  const std::string cases[] = {
      R"({"username":"n","uuid":"u"})",
      "",
      R"("just a string")",
      R"({"username":"n","uuid":"u","access_token":"a"} trailing)",
      R"({"username":"n","uuid":5,"access_token":"a"})",
      R"({"username":"n","uuid":"u","access_token":null})",
      R"({"username":"n","uuid":"u","uuid":"v","access_token":"a"})",
      "{\"username\":\"\xFF\",\"uuid\":\"u\",\"access_token\":\"a\"}",
      "\xEF\xBB\xBF{\"username\":\"n\",\"uuid\":\"u\",\"access_token\":\"a\"}",
  };
  for (const std::string& text : cases) {
    write_file(file(), text);
    EXPECT_FALSE(vm::load_profile()) << text;
    auto got = call(t.state, "get_mc_profile");
    // A bad file is not an error for the command: it succeeds and answers null, the same as no
    // file.
    ASSERT_TRUE(got) << text;
    EXPECT_TRUE(got->is_null()) << text;
  }
}

// A folder at the file's path reads as signed out, but logout cannot remove it.
TEST_F(ProfileStore, FolderInPlaceOfTheFile) {
  ASSERT_TRUE(vm::fs::create_dir_all(file()));
  auto got = call(t.state, "get_mc_profile");
  ASSERT_TRUE(got) << got.error();
  EXPECT_TRUE(got->is_null());
  auto out = call(t.state, "logout_mc_profile");
  ASSERT_FALSE(out);
  // Failures carry the system's message followed by "(os error N)", here for error number 21.
  EXPECT_EQ(out.error(), "Is a directory (os error 21)");
}

}  // namespace
