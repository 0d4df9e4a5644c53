// Game directory lookup, Java discovery and the three game-directory commands.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "commands/minecraft/game_dir.hpp"
#include "game/locate.hpp"
#include "shell/core/fs.hpp"
#include "shell/core/utf8.hpp"
#include "support/support.hpp"

namespace {

using vmtest::call;

// Creates path as a folder by writing an empty .keep file inside it.
void make_dir(const std::string& path) { vmtest::write_file(path + "/.keep", ""); }

// Writes an executable shell script with the given body, used below as the which program.
void write_script(const std::string& path, const std::string& body) {
  vmtest::write_file(path, "#!/bin/sh\n" + body + "\n");
  ::chmod(path.c_str(), 0755);
}

struct CandidateCase {
  const char* label;
  std::function<void(const std::string& home)> setup;
  // The expected answer is joined to HOME with "/" before comparing.
  const char* expected;  // relative to HOME
};

// Prints only the label, so gtest failure messages do not dump the std::function's bytes.
void PrintTo(const CandidateCase& c, std::ostream* os) { *os << c.label; }

class GameDirCandidates : public ::testing::TestWithParam<CandidateCase> {};

// Candidates are tried in the order .minecraft, the flatpak folder, then the snap folder; the
// first existing one wins, and with none the answer is HOME/.minecraft.
TEST_P(GameDirCandidates, FirstExistingElseDefault) {
  vmtest::TempHome home;
  GetParam().setup(home.path());
  auto dir = vm::get_mc_dir();
  ASSERT_TRUE(dir) << dir.error();
  EXPECT_EQ(*dir, home.path() + "/" + GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameDirCandidates,
    ::testing::Values(
        CandidateCase{"standard_beats_flatpak",
                      [](const std::string& h) {
                        make_dir(h + "/.minecraft");
                        make_dir(h + "/.var/app/com.mojang.Minecraft/data/minecraft");
                      },
                      ".minecraft"},
        CandidateCase{"flatpak_beats_snap",
                      [](const std::string& h) {
                        make_dir(h + "/.var/app/com.mojang.Minecraft/data/minecraft");
                        make_dir(h + "/snap/minecraft/current/.minecraft");
                      },
                      ".var/app/com.mojang.Minecraft/data/minecraft"},
        CandidateCase{"dangling_link_is_absent",
                      [](const std::string& h) {
                        // A link to a missing path counts as absent, so the search moves on to the
                        // snap folder.
                        ASSERT_EQ(::symlink((h + "/gone").c_str(), (h + "/.minecraft").c_str()), 0);
                        make_dir(h + "/snap/minecraft/current/.minecraft");
                      },
                      "snap/minecraft/current/.minecraft"},
        CandidateCase{"plain_file_counts", [](const std::string& h) { vmtest::write_file(h + "/.minecraft", "x"); },
                      ".minecraft"},
        CandidateCase{"nothing_gives_default", [](const std::string&) {}, ".minecraft"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(GameDirCommands, NoInstallationAnswersDefaultPathFalseAndOpensIt) {
  vmtest::TempHome home;
  // The TestApp records every path it is asked to open.
  vmtest::TestApp app;
  vmtest::TestState t(&app);
  auto dir = call(t.state, "detect_minecraft_dir");
  ASSERT_TRUE(dir) << dir.error();
  EXPECT_EQ(*dir, home.path() + "/.minecraft");
  auto fabric = call(t.state, "detect_fabric_dir");
  ASSERT_TRUE(fabric) << fabric.error();
  // Without a versions folder, Fabric detection answers false instead of an error.
  EXPECT_EQ(*fabric, false);
  auto opened = call(t.state, "open_minecraft_dir");
  ASSERT_TRUE(opened) << opened.error();
  EXPECT_TRUE(opened->is_null());
  ASSERT_EQ(app.opened.size(), 1u);
  EXPECT_EQ(app.opened[0], home.path() + "/.minecraft");
  // Opening the default folder must not create it.
  EXPECT_FALSE(vm::fs::exists(home.path() + "/.minecraft"));
}

struct FabricCase {
  const char* label;
  // A name ending in "/" becomes a folder; any other name becomes a plain file.
  std::vector<std::string> entries;  // names created in versions; a trailing "/" makes a folder
  bool expected;
};

void PrintTo(const FabricCase& c, std::ostream* os) { *os << c.label; }

class DetectFabric : public ::testing::TestWithParam<FabricCase> {};

// The answer is true when any entry in versions, file or folder, starts with exactly
// "fabric-loader-", lower case.
TEST_P(DetectFabric, ExactCaseSensitivePrefixOnAnyEntry) {
  vmtest::TempHome home;
  vmtest::TestState t;
  std::string versions = home.path() + "/.minecraft/versions";
  make_dir(versions);
  for (const std::string& e : GetParam().entries) {
    if (e.ends_with("/"))
      make_dir(versions + "/" + e);
    else
      vmtest::write_file(versions + "/" + e, "x");
  }
  auto answer = call(t.state, "detect_fabric_dir");
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(*answer, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DetectFabric,
    ::testing::Values(FabricCase{"plain_file_counts", {"fabric-loader-x"}, true},
                      FabricCase{"loader_folder", {"1.21.4/", "fabric-loader-0.16.9-1.21.4/"}, true},
                      FabricCase{"no_final_hyphen", {"fabric-loader"}, false},
                      FabricCase{"capital_letter", {"Fabric-loader-x"}, false},
                      FabricCase{"empty_versions", {}, false}),
    [](const auto& info) { return std::string(info.param.label); });

// When versions is a plain file, the command fails with the system's text for error number 20
// instead of answering false.
TEST(DetectFabric, VersionsAsPlainFileAnswersTheSystemText) {
  vmtest::TempHome home;
  vmtest::TestState t;
  vmtest::write_file(home.path() + "/.minecraft/versions", "x");
  auto answer = call(t.state, "detect_fabric_dir");
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "Not a directory (os error 20)");
}

class FindJava : public ::testing::Test {
 protected:
  vmtest::TempDir tmp;
  // present() creates the fixed java path that exists, listed after a missing one.
  std::string present() {
    std::string p = tmp.path() + "/fixed/java";
    vmtest::write_file(p, "");
    return p;
  }
  vm::JavaLookup lookup(const std::string& which_body) {
    vm::JavaLookup l;
    l.which_program = tmp.path() + "/which";
    // An empty body writes no script, so which_program does not exist at all.
    if (!which_body.empty()) write_script(l.which_program, which_body);
    l.fixed = {tmp.path() + "/missing/java", present()};
    l.jvm_root = tmp.path() + "/jvm";
    return l;
  }
};

TEST_F(FindJava, WhichAnswerIsTrimmedAndUsedUntested) {
  // which's output is trimmed of surrounding blanks and returned even though nothing exists at
  // that path.
  auto java = vm::find_java(lookup("printf '  /opt/nowhere/bin/java \\n'"));
  ASSERT_TRUE(java) << java.error();
  EXPECT_EQ(*java, "/opt/nowhere/bin/java");
}

TEST_F(FindJava, UnusableWhichFallsBackToTheFirstExistingFixedPath) {
  // Empty output, blank-only output, a nonzero exit despite printing a path, death by signal and a
  // missing program all fall back to the fixed list, where the missing path is skipped.
  for (const char* body : {"echo", "printf '   \\n\\t'", "echo /usr/bin/java; exit 1", "kill -9 $$", ""}) {
    auto java = vm::find_java(lookup(body));
    ASSERT_TRUE(java) << body << ": " << java.error();
    EXPECT_EQ(*java, tmp.path() + "/fixed/java") << "which body: " << body;
  }
}

TEST_F(FindJava, JvmFoldersAreTriedNewestVersionFirstThenTheFailureText) {
  vm::JavaLookup l = lookup("exit 1");
  l.fixed = {tmp.path() + "/missing/java"};
  std::string jvm = l.jvm_root;
  for (const char* folder : {"java-8-openjdk-amd64", "java-17-openjdk-amd64", "default-java"})
    vmtest::write_file(jvm + "/" + folder + "/bin/java", "");
  // The java-21 folder has no bin/java; it is still a candidate below, but find_java passes over
  // it.
  make_dir(jvm + "/java-21-openjdk-amd64");  // no bin/java: skipped
  // Versions sort numerically from newest to oldest, so 21 comes before 17 and 17 before 8, and
  // default-java comes last.
  EXPECT_EQ(vm::jvm_java_candidates(jvm),
            (std::vector<std::string>{jvm + "/java-21-openjdk-amd64/bin/java", jvm + "/java-17-openjdk-amd64/bin/java",
                                      jvm + "/java-8-openjdk-amd64/bin/java", jvm + "/default-java/bin/java"}));
  auto java = vm::find_java(l);
  ASSERT_TRUE(java) << java.error();
  // With which failing and the only fixed path missing, the first candidate that exists is the
  // Java 17 one.
  EXPECT_EQ(*java, jvm + "/java-17-openjdk-amd64/bin/java");

  l.jvm_root = tmp.path() + "/no-jvm";
  auto none = vm::find_java(l);
  ASSERT_FALSE(none);
  // With no jvm folder either, the lookup fails with this text.
  EXPECT_EQ(none.error(), "Could not find `java` executable. Please install Java.");
}

TEST(LossyUtf8, ReplacesEachMaximalInvalidSequenceOnce) {
  // r is the replacement text inserted for each invalid run.
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"mods", "mods"},
      {"caf\xC3\xA9.jar", "caf\xC3\xA9.jar"},
      {"a\xFF" "b", "a" + r + "b"},
      {"\xE2\x82" ".jar", r + ".jar"},                   // truncated three-byte sequence: one replacement
      {"\xED\xA0\x80", r + r + r},                       // surrogate half
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},          // four-byte character
      {"\xC0\xAF", r + r},                               // overlong
  };
  // A truncated sequence becomes one replacement, while each byte of the surrogate and overlong
  // forms gets its own; valid multibyte characters are kept.
  for (const Case& c : cases) EXPECT_EQ(vm::lossy_utf8(c.in), c.out);
}

}  // namespace
