// The game's mods folder and the mod store: listing, install, uninstall, toggle, store copies.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "commands/catalogues/modrinth.hpp"
#include "commands/minecraft/mods.hpp"
#include "game/mod_files.hpp"
#include "shell/core/fs.hpp"
#include "support/support.hpp"

namespace {

using namespace std::string_literals;
using vmtest::call;
using vmtest::read_file;
using vmtest::write_file;

// Fixture giving each test its own temporary home, where the game mods folder is
// home/.minecraft/mods and the mod store is the data dir's mods folder; run sends a named command
// with a JSON payload, which defaults to an empty object.
struct ModsFixture : ::testing::Test {
  vmtest::TempHome home;
  vmtest::TestState t;
  std::string game() const { return home.path() + "/.minecraft/mods"; }
  std::string store() const { return home.data_dir() + "/mods"; }
  vm::Answer run(const std::string& name, const std::string& payload = "{}") { return call(t.state, name, payload); }
};

using ModCommands = ModsFixture;

// Each bad name goes through all five entry points: install, uninstall, toggle, copy to the game
// and store after download. The final checks show the name is refused before either mods folder is
// created.
TEST_F(ModCommands, EveryNameTakingCommandRefusesPathsAndTouchesNothing) {
  write_file(home.path() + "/.minecraft/x.jar", "outside");
  write_file(home.path() + "/src.jar", "source");
  for (const char* bad : {"../x.jar", ".", "..", "sub/x.jar", "/abs.jar", ""}) {
    // dump turns the name into a quoted, escaped JSON string (for example "../x.jar" keeps its
    // quotes), so the payloads below splice it in without adding quotes of their own.
    std::string name = vm::json::Json(bad).dump();
    auto installed = run("install_mod", R"({"sourcePath":")" + home.path() + R"(/src.jar","modFilename":)" + name + "}");
    ASSERT_FALSE(installed) << bad;
    EXPECT_EQ(installed.error(), "Invalid mod filename");
    for (const char* command : {"uninstall_mod", "toggle_mod"}) {
      auto a = run(command, std::string(R"({"modFilename":)") + name + "}");
      ASSERT_FALSE(a) << command << " " << bad;
      EXPECT_EQ(a.error(), "Invalid mod filename") << command << " " << bad;
    }
    auto copied = vm::copy_mod_to_minecraft(bad);
    ASSERT_FALSE(copied);
    EXPECT_EQ(copied.error(), "Invalid mod filename");
    auto stored = vm::store_downloaded_mod(bad, "downloaded");
    ASSERT_FALSE(stored);
    EXPECT_EQ(stored.error(), "Invalid mod filename");
  }
  EXPECT_EQ(read_file(home.path() + "/.minecraft/x.jar"), "outside");
  EXPECT_FALSE(vm::fs::exists(game()));
  EXPECT_FALSE(vm::fs::exists(store()));
}

// Regression: a NUL byte cut every path short at the system call, so the command acted on another
// file ("a.jar\0zzz" removed a.jar; "x.jar\0.jar.disabled" deleted x.jar and renamed nothing).
TEST_F(ModCommands, NamesHoldingNulAreRefusedBeforeAnyFileIsTouched) {
  // The game folder holds a.jar and x.jar, and the store holds a.jar. Each NUL name below would
  // reach one of these files if it were cut at the NUL.
  const std::string source = home.path() + "/src.jar";
  write_file(source, "new");
  write_file(game() + "/a.jar", "game a");
  write_file(game() + "/x.jar", "game x");
  write_file(store() + "/a.jar", "store a");
  struct Case {
    const char* command;
    std::string payload;  // JSON text: \u0000 is the NUL byte
  } cases[] = {
      {"uninstall_mod", R"({"modFilename":"a.jar\u0000zzz"})"},
      {"toggle_mod", R"({"modFilename":"x.jar\u0000.jar.disabled"})"},
      {"toggle_mod", R"({"modFilename":"a.jar\u0000"})"},
      {"install_mod", R"({"sourcePath":")" + source + R"(","modFilename":"a.jar\u0000.txt"})"},
  };
  // After JSON parsing each filename holds a real NUL byte, so the command sees the full string,
  // which the system call would cut short.
  for (const Case& c : cases) {
    auto a = run(c.command, c.payload);
    ASSERT_FALSE(a) << c.command << " " << c.payload;
    EXPECT_EQ(a.error(), "Invalid mod filename") << c.command << " " << c.payload;
  }
  // The store steps share the check.
  const std::string nul_name("a.jar\0zzz", 9);
  auto copied = vm::copy_mod_to_minecraft(nul_name);
  ASSERT_FALSE(copied);
  EXPECT_EQ(copied.error(), "Invalid mod filename");
  auto stored = vm::store_downloaded_mod(nul_name, "downloaded");
  ASSERT_FALSE(stored);
  EXPECT_EQ(stored.error(), "Invalid mod filename");

  EXPECT_EQ(read_file(game() + "/a.jar"), "game a");
  EXPECT_EQ(read_file(game() + "/x.jar"), "game x");
  EXPECT_EQ(read_file(store() + "/a.jar"), "store a");
  EXPECT_EQ(read_file(source), "new");
  // Counting entries catches any stray file, such as a renamed "x.jar.disabled" or a copy: the
  // game folder must still hold exactly 2 and the store exactly 1.
  for (const std::string& folder : {game(), store()}) {
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, folder == game() ? 2u : 1u) << folder;
  }
}

// Regression: a source path holding NUL was cut there by the system and another file was copied.
TEST_F(ModCommands, InstallRefusesASourcePathHoldingNul) {
  write_file(home.path() + "/src.jar", "cut here");
  // The filename here is valid, so the refusal must come from the source path, which gets its own
  // error text.
  auto a = run("install_mod", R"({"sourcePath":")" + home.path() + R"(/src.jar\u0000.picked","modFilename":"m.jar"})");
  ASSERT_FALSE(a);
  EXPECT_EQ(a.error(), "Invalid source path");
  EXPECT_FALSE(vm::fs::exists(game()));
}

// Peak resident memory of this process in KiB; writing "5" to /proc/self/clear_refs resets it.
long peak_rss_kib() {
  // The VmHWM line reads like "VmHWM:   1234 kB". The offset 6 skips the label, and stol skips the
  // spaces and stops at " kB". If the line is missing, the result is -1.
  std::string status = read_file("/proc/self/status");
  auto at = status.find("VmHWM:");
  return at == std::string::npos ? -1 : std::stol(status.substr(at + 6));
}

// Regression: the copy read the whole source into memory (a 3 GiB mod peaked at 4.2 GB).
TEST_F(ModCommands, InstallCopiesInBoundedChunks) {
  // 64 << 20 is 67108864 bytes (64 MiB), which is large enough that reading it whole would show up
  // clearly in the peak.
  constexpr off_t kSize = off_t{64} << 20;
  const std::string source = home.path() + "/big.jar";
  {
    int fd = ::open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // Extending to one byte short and then writing 'z' at the last offset gives a file of exactly
    // kSize, with real data only at its end, so the copy's last byte can be checked.
    ASSERT_EQ(::ftruncate(fd, kSize - 1), 0);  // sparse: costs no disk
    ASSERT_EQ(::pwrite(fd, "z", 1, kSize - 1), 1);
    ::close(fd);
  }
  // In a child, so the peak measured is this copy's alone.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child resets its own peak and measures how much it grows during a direct install_mod call.
  // It leaves through _exit, so no test framework teardown runs in the forked copy.
  if (pid == 0) {
    vmtest::write_file("/proc/self/clear_refs", "5");
    long before = peak_rss_kib();
    bool copied = vm::install_mod(source, "big.jar").has_value();
    long grown = peak_rss_kib() - before;
    ::_exit(!copied || before < 0 ? 2 : grown > 16 * 1024 ? 3 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the copy failed, 3: the copy held the file in memory";
  struct stat st;
  // The parent checks the result itself: the full size and the trailing 'z' show that the whole
  // file arrived, including the hole.
  ASSERT_EQ(::stat((game() + "/big.jar").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, kSize);
  int fd = ::open((game() + "/big.jar").c_str(), O_RDONLY);
  char last = 0;
  EXPECT_EQ(::pread(fd, &last, 1, kSize - 1), 1);
  ::close(fd);
  EXPECT_EQ(last, 'z');
}

// Only names ending exactly in ".jar" or ".jar.disabled" are listed. The match is case-sensitive,
// so x.JAR is left out, and a directory named folder.jar still counts. x.disabled.jar ends in
// ".jar", so it is reported as enabled.
TEST_F(ModCommands, ListingReportsModFilesOnlyWithTheirMetadata) {
  write_file(game() + "/sodium.jar", "12345");
  write_file(game() + "/iris.jar.disabled", "123");
  write_file(game() + "/x.disabled.jar", "");
  write_file(game() + "/x.JAR", "not listed");
  write_file(game() + "/readme.txt", "not listed");
  ASSERT_TRUE(vm::fs::create_dir_all(game() + "/folder.jar"));
  // The modification time is set to 1700000000.999999999 and is reported as 1700000000, so the
  // fraction is truncated, not rounded up.
  timespec times[2] = {{1700000000, 999999999}, {1700000000, 999999999}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (game() + "/sodium.jar").c_str(), times, 0), 0);

  auto a = run("list_installed_mods");
  ASSERT_TRUE(a) << a.error();
  ASSERT_TRUE(a->is_array());
  std::map<std::string, vm::json::OJson> by_name;
  for (const auto& m : *a) by_name[m["filename"].get<std::string>()] = m;
  ASSERT_EQ(by_name.size(), 4u) << a->dump();
  // Comparing the dumped text pins both the values and the key order: filename, size,
  // last_modified, enabled.
  EXPECT_EQ(by_name["sodium.jar"].dump(),
            R"({"filename":"sodium.jar","size":5,"last_modified":1700000000,"enabled":true})");
  EXPECT_EQ(by_name["iris.jar.disabled"]["enabled"], false);
  EXPECT_EQ(by_name["x.disabled.jar"]["enabled"], true);
  EXPECT_EQ(by_name["folder.jar"]["enabled"], true);
  struct stat st;
  ASSERT_EQ(::stat((game() + "/folder.jar").c_str(), &st), 0);
  EXPECT_EQ(by_name["folder.jar"]["size"], static_cast<std::uint64_t>(st.st_size));
}

// A missing mods folder lists as an empty array. Any entry that fails makes the whole command an
// error, even though ok.jar alone could have been listed.
TEST_F(ModCommands, ListingFailuresAnswerAloneWithoutPartialList) {
  auto empty = run("list_installed_mods");
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_EQ(empty->dump(), "[]");

  write_file(game() + "/ok.jar", "x");
  // A dangling link named broken.jar matches the suffix, and reading its metadata fails with
  // ENOENT.
  ASSERT_EQ(::symlink((game() + "/gone").c_str(), (game() + "/broken.jar").c_str()), 0);
  auto dangling = run("list_installed_mods");
  ASSERT_FALSE(dangling);
  EXPECT_EQ(dangling.error(), "No such file or directory (os error 2)");
  // The link is removed so that the next failure comes only from the timestamp.
  ASSERT_TRUE(vm::fs::remove_file(game() + "/broken.jar"));

  // -1 s plus 0.5 s is half a second before the epoch, a time the conversion to seconds refuses,
  // so the listing fails again.
  timespec before_epoch[2] = {{-1, 500000000}, {-1, 500000000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (game() + "/ok.jar").c_str(), before_epoch, 0), 0);
  auto old = run("list_installed_mods");
  ASSERT_FALSE(old);
  EXPECT_EQ(old.error(), "second time provided was later than self");
}

// When the mods path is a regular file, listing fails with ENOTDIR and does not treat the folder
// as empty.
TEST(ModListing, GameModsFolderAsPlainFile) {
  vmtest::TempHome home;
  vmtest::TestState t;
  write_file(home.path() + "/.minecraft/mods", "x");
  auto a = call(t.state, "list_installed_mods");
  ASSERT_FALSE(a);
  EXPECT_EQ(a.error(), "Not a directory (os error 20)");
}

// Install overwrites the game copy with the picked file and returns null, and the store's copy
// under the same name is left as it was.
TEST_F(ModCommands, InstallReplacesTheGameCopyAndLeavesTheStoreAlone) {
  write_file(home.path() + "/picked/new.jar", "new content");
  write_file(game() + "/mod.jar", "old");
  write_file(store() + "/mod.jar", "store copy");
  auto a = run("install_mod", R"({"sourcePath":")" + home.path() + R"(/picked/new.jar","modFilename":"mod.jar"})");
  ASSERT_TRUE(a) << a.error();
  EXPECT_TRUE(a->is_null());
  EXPECT_EQ(read_file(game() + "/mod.jar"), "new content");
  EXPECT_EQ(read_file(store() + "/mod.jar"), "store copy");

  // A missing source fails with the system error text and does not create other.jar.
  auto missing = run("install_mod", R"({"sourcePath":")" + home.path() + R"(/nope.jar","modFilename":"other.jar"})");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

// Regression: a named pipe hung the install and /dev/zero was read until memory ran out.
TEST_F(ModCommands, InstallRefusesSourcesThatAreNotRegularFiles) {
  // A named pipe, a character device and a directory are all refused before any read, with the
  // same error.
  const std::string fifo = home.path() + "/pipe.jar";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(vm::fs::create_dir_all(home.path() + "/folder.jar"));
  // The s suffix makes "/dev/zero" a std::string, so the braced list has a single element type.
  for (const std::string& source : {fifo, "/dev/zero"s, home.path() + "/folder.jar"}) {
    auto a = run("install_mod", R"({"sourcePath":")" + source + R"(","modFilename":"m.jar"})");
    ASSERT_FALSE(a) << source;
    EXPECT_EQ(a.error(), "Not a regular file") << source;
  }
  EXPECT_FALSE(vm::fs::exists(game() + "/m.jar"));
}

// Regression: install_mod wrote through a link in the mods folder and overwrote its target.
TEST_F(ModCommands, InstallReplacesALinkInTheModsFolderNeverWritingThroughIt) {
  // One link points at an existing file outside the mods folder and one at a missing file. Install
  // must replace each link itself.
  const std::string outside = home.path() + "/outside";
  write_file(outside + "/keep.txt", "keep");
  write_file(home.path() + "/src.jar", "new jar");
  ASSERT_TRUE(vm::fs::create_dir_all(game()));
  ASSERT_EQ(::symlink((outside + "/keep.txt").c_str(), (game() + "/link.jar").c_str()), 0);
  ASSERT_EQ(::symlink((outside + "/none.txt").c_str(), (game() + "/dangling.jar").c_str()), 0);
  for (const char* name : {"link.jar", "dangling.jar"}) {
    auto a = run("install_mod", R"({"sourcePath":")" + home.path() + R"(/src.jar","modFilename":")" + name + "\"}");
    ASSERT_TRUE(a) << name << ": " << a.error();
    struct stat st;
    // lstat looks at the entry rather than its target, so a regular file here shows the link was
    // replaced, not followed.
    ASSERT_EQ(::lstat((game() + "/" + name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    EXPECT_EQ(read_file(game() + "/" + name), "new jar");
  }
  EXPECT_EQ(read_file(outside + "/keep.txt"), "keep");
  EXPECT_FALSE(vm::fs::exists(outside + "/none.txt"));
}

// The same file is reached both directly and through "../mods". If the destination were truncated
// before the source was read, the bytes would be lost.
TEST_F(ModCommands, InstallOfTheFileOntoItselfKeepsItIntact) {
  write_file(game() + "/self.jar", "precious bytes");
  for (const std::string& source : {game() + "/self.jar", game() + "/../mods/self.jar"}) {
    auto a = run("install_mod", R"({"sourcePath":")" + source + R"(","modFilename":"self.jar"})");
    ASSERT_TRUE(a) << a.error();
    EXPECT_TRUE(a->is_null());
    EXPECT_EQ(read_file(game() + "/self.jar"), "precious bytes");
  }
}

// Uninstall removes the exact given name from both folders. A name found in neither, such as
// neither.jar, still succeeds with null.
TEST_F(ModCommands, UninstallRemovesTheSameNameFromBothFolders) {
  write_file(game() + "/a.jar", "g");
  write_file(store() + "/a.jar", "s");
  write_file(game() + "/b.jar.disabled", "g");
  write_file(store() + "/b.jar", "s");
  for (const char* name : {"a.jar", "b.jar.disabled", "neither.jar"}) {
    auto r = run("uninstall_mod", std::string(R"({"modFilename":")") + name + "\"}");
    ASSERT_TRUE(r) << name << ": " << r.error();
    EXPECT_TRUE(r->is_null());
  }
  EXPECT_FALSE(vm::fs::exists(game() + "/a.jar"));
  EXPECT_FALSE(vm::fs::exists(store() + "/a.jar"));
  EXPECT_FALSE(vm::fs::exists(game() + "/b.jar.disabled"));
  EXPECT_TRUE(vm::fs::exists(store() + "/b.jar"));  // kept under its ".jar" name
}

// Each case runs in a fresh home and pins the exact new name returned for one input, including
// names with repeated suffixes. The file's content moves with it.
TEST(ModNames, SwitchBetweenEnabledAndDisabled) {
  struct Case {
    const char* from;
    const char* to;
  } cases[] = {{"sodium.jar", "sodium.jar.disabled"}, {"sodium.jar.disabled", "sodium.jar"},
               {"a.jar.jar", "a.jar.disabled"},       {"a.jar.disabled.jar.disabled", "a.jar"},
               {"a.jar.disabled.jar", "a.jar.disabled.jar.disabled"}};
  for (const Case& c : cases) {
    vmtest::TempHome home;
    vmtest::TestState t;
    write_file(home.path() + "/.minecraft/mods/" + c.from, c.from);
    auto a = call(t.state, "toggle_mod", std::string(R"({"modFilename":")") + c.from + "\"}");
    ASSERT_TRUE(a) << c.from << ": " << a.error();
    EXPECT_EQ(*a, c.to);
    EXPECT_EQ(read_file(home.path() + "/.minecraft/mods/" + c.to), c.from);
    EXPECT_FALSE(vm::fs::exists(home.path() + "/.minecraft/mods/" + c.from));
  }
}

// Regression: a switch removed the other form of the mod before renaming (the player's older
// x.jar.disabled was lost).
TEST_F(ModCommands, ToggleNeverReplacesTheOtherFormOfTheMod) {
  // For each case both forms exist, and the toggle must fail without touching either. The folder
  // is cleared between cases.
  struct Case {
    const char* named;
    const char* other;
  } cases[] = {{"x.jar", "x.jar.disabled"}, {"x.jar.disabled", "x.jar"}, {"a.jar.jar", "a.jar.disabled"}};
  // The length constructor keeps the NUL and the high byte, so the content checks compare all 7
  // bytes, not a prefix.
  const std::string named_bytes("named\0\xff", 7), other_bytes("other\0\x01", 7);
  for (const Case& c : cases) {
    write_file(game() + "/" + c.named, named_bytes);
    write_file(game() + "/" + c.other, other_bytes);
    auto a = run("toggle_mod", std::string(R"({"modFilename":")") + c.named + "\"}");
    ASSERT_FALSE(a) << c.named;
    EXPECT_EQ(a.error(), std::string("Cannot switch ") + c.named + ": " + c.other + " already exists");
    EXPECT_EQ(read_file(game() + "/" + c.named), named_bytes) << c.named;
    EXPECT_EQ(read_file(game() + "/" + c.other), other_bytes) << c.named;
    std::filesystem::remove_all(game());
  }

  // Any entry counts as taken, a dangling link too.
  write_file(game() + "/y.jar", "current");
  ASSERT_EQ(::symlink("nowhere", (game() + "/y.jar.disabled").c_str()), 0);
  auto linked = run("toggle_mod", R"({"modFilename":"y.jar"})");
  ASSERT_FALSE(linked);
  EXPECT_EQ(linked.error(), "Cannot switch y.jar: y.jar.disabled already exists");
  EXPECT_EQ(read_file(game() + "/y.jar"), "current");
  char target[16] = {};
  // readlink returning 7, the length of "nowhere", shows the link was left in place unchanged.
  EXPECT_EQ(::readlink((game() + "/y.jar.disabled").c_str(), target, sizeof target - 1), 7);

  // A missing named file costs the other nothing.
  write_file(game() + "/z.jar.disabled", "older");
  // z.jar does not exist, so the toggle fails with ENOENT, and z.jar.disabled keeps its content.
  auto missing = run("toggle_mod", R"({"modFilename":"z.jar"})");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
  EXPECT_EQ(read_file(game() + "/z.jar.disabled"), "older");

  // A name without a ".jar" form is refused as invalid rather than renamed.
  auto zip = run("toggle_mod", R"({"modFilename":"x.zip"})");
  ASSERT_FALSE(zip);
  EXPECT_EQ(zip.error(), "Invalid mod filename");
}

TEST_F(ModCommands, StoreCopyNeverOverwritesTheGame) {
  // A store file that is absent is not an error, and nothing is created in the game.
  EXPECT_TRUE(vm::copy_mod_to_minecraft("absent.jar"));
  EXPECT_FALSE(vm::fs::exists(game()));  // not even the folder

  // kept.jar already exists in the game, empty, and must stay empty; fresh.jar exists only in the
  // store and is copied over.
  write_file(store() + "/kept.jar", "store");
  write_file(game() + "/kept.jar", "");
  write_file(store() + "/fresh.jar", "store fresh");
  ASSERT_TRUE(vm::copy_mod_to_minecraft("kept.jar"));
  ASSERT_TRUE(vm::copy_mod_to_minecraft("fresh.jar"));
  EXPECT_EQ(read_file(game() + "/kept.jar"), "");
  EXPECT_EQ(read_file(game() + "/fresh.jar"), "store fresh");
}

}  // namespace
