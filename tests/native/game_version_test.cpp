// Version files: strict records, the library rules, and the merged class path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "../fixtures/game/game_fixture.hpp"
#include "commands/minecraft/version.hpp"
#include "shell/core/fs.hpp"
#include "support/support.hpp"

namespace {

using gamefx::Json;

// Wraps one library object in the smallest record the parser accepts (mainClass "M") and returns
// its first library. On a parse failure it records the error and returns a default Library, so the
// calling test goes on and fails on its own check.
vm::Library lib_from(const std::string& json_text) {
  auto v = vm::parse_version_json(R"({"mainClass":"M","libraries":[)" + json_text + "]}");
  EXPECT_TRUE(v) << v.error();
  return v ? v->libraries.at(0) : vm::Library{};
}

// One case for the rule check. label names the generated test, rules is the raw JSON of the rules
// array, and allowed is the expected verdict for Linux.
struct RuleCase {
  const char* label;
  const char* rules;
  bool allowed;
};

// Makes gtest print a case as its label instead of the raw bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.label; }

class LibraryRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(LibraryRules, DecideForLinux) {
  std::string lib = R"({"name":"a:b:1")";
  // An empty rules text leaves the key out entirely, which keeps "no_rules" (no key) apart from
  // "empty_rules" ("[]").
  if (*GetParam().rules) lib += std::string(R"(,"rules":)") + GetParam().rules;
  EXPECT_EQ(vm::library_applies_to_linux(lib_from(lib + "}")), GetParam().allowed);
}

// The expectations fix the verdict. A disallow naming linux, or naming no OS at all, refuses even
// when a later rule allows everything. A list whose only rule disallows another OS still allows.
// An allow for another OS on its own refuses. Action text and OS names must match exactly in case.
// The last lambda names each instance after its label.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryRules,
    ::testing::Values(
        RuleCase{"no_rules", "", true}, RuleCase{"empty_rules", "[]", true},
        RuleCase{"allow_all_then_disallow_osx", R"([{"action":"allow"},{"action":"disallow","os":{"name":"osx"}}])", true},
        RuleCase{"only_allow_windows", R"([{"action":"allow","os":{"name":"windows"}}])", false},
        RuleCase{"only_disallow_osx", R"([{"action":"disallow","os":{"name":"osx"}}])", true},
        RuleCase{"first_rule_disallows_linux", R"([{"action":"disallow","os":{"name":"linux"}},{"action":"allow"}])", false},
        RuleCase{"allow_linux", R"([{"action":"allow","os":{"name":"linux"}}])", true},
        RuleCase{"os_without_name_applies", R"([{"action":"disallow","os":{"arch":"x86"}}])", false},
        RuleCase{"other_action_text_disallows", R"([{"action":"Allow"}])", false},
        RuleCase{"arch_is_not_read", R"([{"action":"allow","os":{"name":"linux","arch":"arm64"}}])", true},
        RuleCase{"name_is_case_sensitive", R"([{"action":"allow","os":{"name":"Linux"}}])", false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(LibraryCoordinates, PathAndKeyFromTheName) {
  struct Case {
    const char* name;
    std::optional<std::string> path, key;
  } cases[] = {
      {"org.ow2.asm:asm:9.6", "org/ow2/asm/asm/9.6/asm-9.6.jar", "org.ow2.asm:asm"},
      {"a.b:c:1.0:natives-linux", "a/b/c/1.0/c-1.0.jar", "a.b:c"},
      {"a.b:c:1.0:natives-linux:extra", "a/b/c/1.0/c-1.0.jar", "a.b:c"},
      {"a.b:c", std::nullopt, "a.b:c"},
      {"plain", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // The library here carries only a name, so its path can come from nothing but the coordinates.
    EXPECT_EQ(vm::library_relative_path(lib_from(std::string(R"({"name":")") + c.name + "\"}")), c.path) << c.name;
    EXPECT_EQ(vm::library_key(c.name), c.key) << c.name;
  }
  // An artifact path is taken as written.
  EXPECT_EQ(vm::library_relative_path(lib_from(R"({"name":"x","downloads":{"artifact":{"path":"odd/place.jar"}}})")),
            "odd/place.jar");
}

// Null in an optional field reads as absent, and keys the reader does not know (url, natives,
// arguments) are passed over rather than refused.
TEST(VersionJsonReader, AcceptsNullOptionalsAndIgnoresUnknownKeys) {
  auto v = vm::parse_version_json(R"({"mainClass":"M","inheritsFrom":null,"assetIndex":null,"arguments":{"game":[]},
    "libraries":[{"name":"a:b:1","natives":{"linux":"natives-linux"},"downloads":{"artifact":null,"classifiers":{}},
    "rules":null,"url":"x"},{"name":"c:d:2","rules":[{"action":"allow","os":null}]}]})");
  ASSERT_TRUE(v) << v.error();
  EXPECT_EQ(v->main_class, "M");
  EXPECT_FALSE(v->inherits_from);
  EXPECT_FALSE(v->asset_index);
  ASSERT_EQ(v->libraries.size(), 2u);
  // "artifact":null leaves the downloads block present but its artifact empty.
  EXPECT_FALSE(v->libraries[0].downloads->artifact);
  EXPECT_FALSE(v->libraries[1].rules.at(0).os);
}

// Each refusal gives its exact text. The text names the record type or field that failed, from the
// top level down to the artifact inside downloads, and a repeated key is refused outright.
TEST(VersionJsonReader, RefusalsNameTheRecord) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"[]", "invalid type: sequence, expected struct VersionJson"},
      {"{}", "missing field `mainClass`"},
      {R"({"mainClass":5})", "invalid type: integer `5`, expected a string"},
      {R"({"mainClass":"M","libraries":{}})", "invalid type: map, expected a sequence"},
      {R"({"mainClass":"M","libraries":[5]})", "invalid type: integer `5`, expected struct Library"},
      {R"({"mainClass":"M","libraries":[{}]})", "missing field `name`"},
      {R"({"mainClass":"M","libraries":[{"name":"a","rules":["x"]}]})",
       "invalid type: string \"x\", expected struct LibraryRule"},
      {R"({"mainClass":"M","libraries":[{"name":"a","rules":[{"action":"allow","os":"linux"}]}]})",
       "invalid type: string \"linux\", expected struct LibraryOs"},
      {R"({"mainClass":"M","libraries":[{"name":"a","rules":[{"action":"allow","os":{"name":1}}]}]})",
       "invalid type: integer `1`, expected a string"},
      {R"({"mainClass":"M","libraries":[{"name":"a","downloads":true}]})",
       "invalid type: boolean `true`, expected struct LibraryDownload"},
      {R"({"mainClass":"M","libraries":[{"name":"a","downloads":{"artifact":[]}}]})",
       "invalid type: sequence, expected struct LibraryArtifact"},
      {R"({"mainClass":"M","libraries":[{"name":"a","downloads":{"artifact":{"url":"u"}}}]})", "missing field `path`"},
      {R"({"mainClass":"M","assetIndex":"19"})", "invalid type: string \"19\", expected struct AssetIndexInfo"},
      {R"({"mainClass":"M","libraries":[{"name":"a","name":"b"}]})", "duplicate field `name`"},
  };
  for (const Case& c : cases) {
    auto v = vm::parse_version_json(c.text);
    // ASSERT stops the test at the first text that unexpectedly parses, so its error() is never
    // read.
    ASSERT_FALSE(v) << c.text;
    EXPECT_EQ(v.error(), c.message) << c.text;
  }
}

// Sets access and modification time to the same value, down to nanoseconds. AT_SYMLINK_NOFOLLOW
// changes a link itself rather than its target. A failed ASSERT here returns only from this
// helper.
void set_mtime(const std::string& path, time_t seconds, long nanos = 0) {
  timespec times[2] = {{seconds, nanos}, {seconds, nanos}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Builds the full-size game fixture and resolves it: the launch takes its main class and loader
// version from the Fabric file, and its parent version and asset index from the game file.
TEST(ResolveFabricLaunch, RealSizeGameMergesBothFiles) {
  vmtest::TempDir tmp;
  auto g = gamefx::write_real_size_game(tmp.path());
  auto launch = vm::resolve_fabric_launch(g.dir);
  ASSERT_TRUE(launch) << launch.error();
  EXPECT_EQ(launch->main_class, gamefx::kLoaderMain);
  EXPECT_EQ(launch->inherits_from, "1.21.4");
  EXPECT_EQ(launch->asset_index, "19");
  EXPECT_EQ(launch->loader_version, gamefx::kLoader);

  const auto& cp = launch->classpath;
  // Fabric's libraries first, found by their coordinates, in file order.
  auto fabric = gamefx::fabric_libraries();
  // The expected classpath has Fabric's libraries first, in file order, and the client jar last.
  ASSERT_GE(cp.size(), fabric.size());
  for (size_t i = 0; i < fabric.size(); ++i) EXPECT_EQ(cp[i], g.lib(gamefx::maven_path(fabric[i].name)));
  EXPECT_EQ(cp.back(), g.client_jar());
  // Requires exactly one occurrence, so a jar listed twice fails just as a missing one does.
  auto has = [&](const std::string& relative) { return std::count(cp.begin(), cp.end(), g.lib(relative)) == 1; };
  // The game's asm 9.3 shares the key org.ow2.asm:asm with Fabric's asm, so only Fabric's copy
  // stays.
  EXPECT_FALSE(has("org/ow2/asm/asm/9.3/asm-9.3.jar"));  // replaced by Fabric's asm
  EXPECT_TRUE(has("org/lwjgl/lwjgl/3.3.3/lwjgl-3.3.3.jar"));
  EXPECT_TRUE(has("org/lwjgl/lwjgl/3.3.3/lwjgl-3.3.3-natives-linux.jar"));
  // The macOS and Windows natives and the objc bridge are dropped by their rules, while the Linux
  // natives and the epoll classifier jar stay.
  EXPECT_FALSE(has("org/lwjgl/lwjgl/3.3.3/lwjgl-3.3.3-natives-macos.jar"));
  EXPECT_FALSE(has("org/lwjgl/lwjgl/3.3.3/lwjgl-3.3.3-natives-windows-x86.jar"));
  EXPECT_FALSE(has("ca/weblite/java-objc-bridge/1.1/java-objc-bridge-1.1.jar"));
  EXPECT_TRUE(has("tv/twitch/twitch-platform/6.5/twitch-platform-6.5.jar"));
  EXPECT_TRUE(has("tv/twitch/twitch-external/6.5/twitch-external-6.5.jar"));
  EXPECT_TRUE(has("io/netty/netty-transport-native-epoll/4.1.115.Final/netty-transport-native-epoll-4.1.115.Final-linux-x86_64.jar"));
  // 8 Fabric + 70 game libraries for Linux + the client jar.
  EXPECT_EQ(cp.size(), 79u);
}

// Removing Fabric's asm jar from disk brings back the game's asm 9.3 in its place. One entry
// leaves and one returns, so the count stays at 79.
TEST(ResolveFabricLaunch, MissingFabricJarKeepsTheGamesCopyOfThatLibrary) {
  vmtest::TempDir tmp;
  auto g = gamefx::write_real_size_game(tmp.path());
  ASSERT_TRUE(vm::fs::remove_file(g.lib("org/ow2/asm/asm/9.7.1/asm-9.7.1.jar")));
  auto launch = vm::resolve_fabric_launch(g.dir);
  ASSERT_TRUE(launch) << launch.error();
  const auto& cp = launch->classpath;
  EXPECT_EQ(std::count(cp.begin(), cp.end(), g.lib("org/ow2/asm/asm/9.3/asm-9.3.jar")), 1);
  EXPECT_EQ(cp.size(), 79u);
}

// A minimal loader folder named `name` with one library given by name, whose jar exists.
void write_loader(const std::string& g, const std::string& name, const std::string& main_class) {
  // A record with one library "x:<name>:1", no inheritsFrom and no assetIndex.
  gamefx::put(g + "/versions/" + name + "/" + name + ".json",
              gamefx::version_json(name, main_class, {{"x:" + name + ":1", "", ""}}, std::nullopt, std::nullopt).dump());
  // Writes the jar at the library's Maven path so the library counts as present on disk.
  gamefx::put(g + "/libraries/" + gamefx::maven_path("x:" + name + ":1"));
}

// The folders are one day (86400 s) apart. The folder with the newer modification time wins
// whatever its name says: when newer_first is false, the folder named 0.15.0 is the newer one and
// its main class "Old" is chosen.
TEST(ResolveFabricLaunch, NewestLoaderFolderWinsWhateverTheListingOrder) {
  for (bool newer_first : {true, false}) {
    vmtest::TempDir tmp;
    const std::string old_name = "fabric-loader-0.15.0-1.20.4", new_name = "fabric-loader-0.16.9-1.21.4";
    write_loader(tmp.path(), old_name, "Old");
    write_loader(tmp.path(), new_name, "New");
    time_t now = ::time(nullptr);
    set_mtime(tmp.path() + "/versions/" + old_name, newer_first ? now - 86400 : now);
    set_mtime(tmp.path() + "/versions/" + new_name, newer_first ? now : now - 86400);
    auto launch = vm::resolve_fabric_launch(tmp.path());
    ASSERT_TRUE(launch) << launch.error();
    EXPECT_EQ(launch->main_class, newer_first ? "New" : "Old");
  }
}

// All three folders get the same time, nanoseconds included, so the winner is the last one
// read_dir lists. The test finds that entry by walking the same listing.
TEST(ResolveFabricLaunch, EqualTimesTakeTheLastListedAndPreEpochIsNeverChosen) {
  vmtest::TempDir tmp;
  std::vector<std::string> names = {"fabric-loader-a", "fabric-loader-b", "fabric-loader-c"};
  for (const auto& n : names) {
    write_loader(tmp.path(), n, n);
    set_mtime(tmp.path() + "/versions/" + n, 1700000000, 5);
  }
  std::string last;
  auto listed = vm::fs::read_dir(tmp.path() + "/versions");
  ASSERT_TRUE(listed);
  for (const auto& e : *listed) last = e.name;
  auto launch = vm::resolve_fabric_launch(tmp.path());
  ASSERT_TRUE(launch) << launch.error();
  EXPECT_EQ(launch->main_class, last);

  vmtest::TempDir old;
  write_loader(old.path(), "fabric-loader-x", "X");
  // A time before the epoch (-100 s) keeps the folder from being chosen. With no other folder,
  // resolving fails with the not-found text.
  set_mtime(old.path() + "/versions/fabric-loader-x", -100);
  auto none = vm::resolve_fabric_launch(old.path());
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "No Fabric loader found. Please install Fabric first.");
}

// Without inheritsFrom, the classpath is only the loader's own library: no game libraries and no
// client jar.
TEST(ResolveFabricLaunch, WithoutInheritanceOnlyFabricLibraries) {
  vmtest::TempDir tmp;
  write_loader(tmp.path(), "fabric-loader-x", "M");
  auto launch = vm::resolve_fabric_launch(tmp.path());
  ASSERT_TRUE(launch) << launch.error();
  EXPECT_EQ(launch->classpath, std::vector<std::string>{tmp.path() + "/libraries/x/fabric-loader-x/1/fabric-loader-x-1.jar"});
  EXPECT_FALSE(launch->inherits_from);
  EXPECT_FALSE(launch->asset_index);
}

// The parent is named but has only its jar on disk and no game record. The classpath is then the
// loader library followed by that jar, with no asset index.
TEST(ResolveFabricLaunch, InheritedVersionWithOnlyAClientJar) {
  vmtest::TempDir tmp;
  const std::string g = tmp.path(), name = "fabric-loader-x";
  gamefx::put(g + "/versions/" + name + "/" + name + ".json",
              gamefx::version_json(name, "M", {{"a:b:1", "", ""}}, "1.21.4", std::nullopt).dump());
  gamefx::put(g + "/libraries/a/b/1/b-1.jar");
  gamefx::put(g + "/versions/1.21.4/1.21.4.jar");
  auto launch = vm::resolve_fabric_launch(g);
  ASSERT_TRUE(launch) << launch.error();
  EXPECT_EQ(launch->classpath, (std::vector<std::string>{g + "/libraries/a/b/1/b-1.jar", g + "/versions/1.21.4/1.21.4.jar"}));
  EXPECT_FALSE(launch->asset_index);
}

// setup builds the game folder passed in as g before resolving, and message is the exact error
// text expected.
struct FailureCase {
  const char* label;
  std::function<void(const std::string& g)> setup;
  const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class ResolveFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ResolveFailures, AnswerTheirText) {
  vmtest::TempDir tmp;
  GetParam().setup(tmp.path());
  auto launch = vm::resolve_fabric_launch(tmp.path());
  ASSERT_FALSE(launch);
  EXPECT_EQ(launch.error(), GetParam().message);
}

// Path of the loader record relative to the game folder, shared by the cases below.
const std::string kLoaderJson = "/versions/fabric-loader-x/fabric-loader-x.json";

// A loader record with no libraries that names 1.21.4 as its parent, so resolving goes on to read
// the game record.
void loader_inheriting(const std::string& g) {
  gamefx::put(g + kLoaderJson, gamefx::version_json("fabric-loader-x", "M", {}, "1.21.4", std::nullopt).dump());
}

// A file where the versions folder should be gives the OS error text, and a file named like a
// loader folder is not counted as a loader.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveFailures,
    ::testing::Values(
        FailureCase{"no_versions", [](const std::string&) {}, "No versions directory found. Is Minecraft installed?"},
        FailureCase{"versions_is_a_file", [](const std::string& g) { gamefx::put(g + "/versions"); },
                    "Not a directory (os error 20)"},
        FailureCase{"empty_versions", [](const std::string& g) { std::filesystem::create_directories(g + "/versions"); },
                    "No Fabric loader found. Please install Fabric first."},
        FailureCase{"loader_name_on_a_file", [](const std::string& g) { gamefx::put(g + "/versions/fabric-loader-x"); },
                    "No Fabric loader found. Please install Fabric first."},
        FailureCase{"loader_file_missing",
                    [](const std::string& g) { std::filesystem::create_directories(g + "/versions/fabric-loader-x"); },
                    "Failed to read fabric version JSON: No such file or directory (os error 2)"},
        FailureCase{"loader_file_without_main_class",
                    [](const std::string& g) { gamefx::put(g + kLoaderJson, R"({"libraries":[]})"); },
                    "Failed to parse fabric version JSON: missing field `mainClass`"},
        FailureCase{"game_file_unreadable",
                    [](const std::string& g) {
                      loader_inheriting(g);
                      // A directory sits where the game record should be, so reading it fails with
                      // EISDIR.
                      std::filesystem::create_directories(g + "/versions/1.21.4/1.21.4.json");
                    },
                    "Failed to read minecraft version JSON: Is a directory (os error 21)"},
        FailureCase{"game_file_invalid",
                    [](const std::string& g) {
                      loader_inheriting(g);
                      // A repeated mainClass key makes the game record unparseable.
                      gamefx::put(g + "/versions/1.21.4/1.21.4.json", R"({"mainClass":"A","mainClass":"B"})");
                    },
                    "Failed to parse minecraft version JSON: duplicate field `mainClass`"},
        FailureCase{"no_jar_on_disk",
                    [](const std::string& g) {
                      // Both records list their full libraries but no jar is written, so nothing
                      // is found on disk.
                      std::filesystem::create_directories(g + "/versions/1.21.4");
                      gamefx::put(g + "/versions/1.21.4/1.21.4.json",
                                  gamefx::version_json("1.21.4", "G", gamefx::game_libraries(), std::nullopt, "19").dump());
                      gamefx::put(g + kLoaderJson,
                                  gamefx::version_json("fabric-loader-x", "M", gamefx::fabric_libraries(), "1.21.4",
                                                       std::nullopt).dump());
                    },
                    "No Minecraft libraries found. Run the official Minecraft launcher at least once to download game "
                    "files."}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
