// The game launch: profile switch, account choice, natives, the command line and a real JVM start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "../fixtures/game/game_fixture.hpp"
#include "commands/minecraft/launch.hpp"
#include "shell/core/process.hpp"
#include "commands/minecraft/version.hpp"
#include "game/account_store.hpp"
#include "shell/core/child_env.hpp"
#include "shell/core/fs.hpp"
#include "support/support.hpp"

namespace {

using vmtest::call;
using vmtest::read_file;
using vmtest::write_file;
using Args = std::vector<std::string>;

// Builds the set of entry names in dir. If read_dir fails, for example because dir is missing, the
// set comes back empty. A set makes the comparisons independent of listing order.
std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> out;
  if (auto entries = vm::fs::read_dir(dir))
    for (const auto& e : *entries) out.insert(e.name);
  return out;
}

// before lists the files written into mods. after is the complete set of names expected once the
// profile has been applied.
struct SwitchCase {
  const char* label;
  const char* profile;
  std::vector<std::string> before;
  std::set<std::string> after;
};

// Makes gtest print only the case label when a case fails.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.label; }

class ProfileSwitch : public ::testing::TestWithParam<SwitchCase> {};

// Each file is written with its own name as its content. apply_profile must succeed, and the mods
// folder must then hold exactly the names in after.
TEST_P(ProfileSwitch, OnlyTheListedModsStayOn) {
  vmtest::TempDir g;
  for (const std::string& f : GetParam().before) write_file(g.path() + "/mods/" + f, f);
  ASSERT_TRUE(vm::apply_profile(g.path(), vm::profile_mod_list(GetParam().profile)));
  EXPECT_EQ(names_in(g.path() + "/mods"), GetParam().after);
}

// The cases trace these outcomes. Under performance, sodium-fabric-0.6.0.jar stays on, lithium
// comes back on, and iris and fabric-api go off. Under pvp, tessalin-hud comes on and
// velmorinth-v1 goes off. The id "default" disables every .jar, leaves notes.txt and the already
// disabled b as they are. x.jar.jar becomes x.jar.disabled, because only the last ".jar" is
// replaced. Sodium.jar is not matched.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileSwitch,
    ::testing::Values(
        SwitchCase{"performance",
                   "performance",
                   {"sodium-fabric-0.6.0.jar", "iris.jar", "fabric-api.jar", "lithium.jar.disabled"},
                   {"sodium-fabric-0.6.0.jar", "iris.jar.disabled", "fabric-api.jar.disabled", "lithium.jar"}},
        SwitchCase{"pvp_switches_off_the_client_mod",
                   "pvp",
                   {"sodium.jar", "tessalin-hud.jar.disabled", "velmorinth-v1.jar", "starlight.jar"},
                   {"sodium.jar", "tessalin-hud.jar", "velmorinth-v1.jar.disabled", "starlight.jar.disabled"}},
        SwitchCase{"unknown_id_switches_everything_off",
                   "default",
                   {"a.jar", "b.jar.disabled", "notes.txt", "sodium.jar"},
                   {"a.jar.disabled", "b.jar.disabled", "notes.txt", "sodium.jar.disabled"}},
        SwitchCase{"double_suffix", "performance", {"x.jar.jar"}, {"x.jar.disabled"}},
        SwitchCase{"prefix_is_case_sensitive", "performance", {"Sodium.jar"}, {"Sodium.jar.disabled"}}),
    [](const auto& info) { return std::string(info.param.label); });

// With no mods folder the switch still succeeds and does not create the folder.
TEST(ProfileSwitchFiles, MissingModsFolderIsNoFailure) {
  vmtest::TempDir empty;
  EXPECT_TRUE(vm::apply_profile(empty.path(), vm::profile_mod_list("pvp")));
  EXPECT_FALSE(vm::fs::exists(empty.path() + "/mods"));
}

// Launcher account file cases: the file text and the expected name, id and token (empty: none).
struct AccountCase {
  const char* label;
  const char* file;  // nullptr: no file
  // nullopt means get_minecraft_auth must find no account.
  std::optional<vm::LauncherAccount> expected;
};

void PrintTo(const AccountCase& c, std::ostream* os) { *os << c.label; }

class LauncherAccounts : public ::testing::TestWithParam<AccountCase> {};

// The file is written only when the case gives one. Presence is checked first, then name, id and
// token.
TEST_P(LauncherAccounts, ChooseTheActiveAccount) {
  vmtest::TempDir g;
  if (GetParam().file) write_file(g.path() + "/launcher_accounts.json", GetParam().file);
  auto got = vm::get_minecraft_auth(g.path());
  ASSERT_EQ(got.has_value(), GetParam().expected.has_value());
  if (!got) return;
  EXPECT_EQ(got->name, GetParam().expected->name);
  EXPECT_EQ(got->id, GetParam().expected->id);
  EXPECT_EQ(got->access_token, GetParam().expected->access_token);
}

// Builds one account entry by literal concatenation. ACCOUNT("a", "A", "t") gives
// "a":{"accessToken":"t","minecraftProfile":{"id":"id-A","name":"A"}}.
#define ACCOUNT(key, name, token) "\"" key "\":{\"accessToken\":\"" token "\",\"minecraftProfile\":{\"id\":\"id-" name "\",\"name\":\"" name "\"}}"

// Traced: active id "abc" picks key "abc123" over "abd", so a key starting with the active id
// matches. Without an active id, "aa" is chosen even though "zz" comes first in the file. A
// non-string id 7 behaves like no id. An empty token yields no token. Active "x" with no key
// starting with it, a profile without a name, non-object accounts, broken JSON and a missing file
// all yield none.
INSTANTIATE_TEST_SUITE_P(
    Cases, LauncherAccounts,
    ::testing::Values(
        AccountCase{"prefix_match", "{\"activeAccountLocalId\":\"abc\",\"accounts\":{" ACCOUNT("abd", "D", "t1") "," ACCOUNT("abc123", "C", "t2") "}}",
                    vm::LauncherAccount{"C", "id-C", "t2"}},
        AccountCase{"no_active_id_takes_the_first_key", "{\"accounts\":{" ACCOUNT("zz", "Z", "t1") "," ACCOUNT("aa", "A", "t2") "}}",
                    vm::LauncherAccount{"A", "id-A", "t2"}},
        AccountCase{"non_string_active_id_counts_as_empty", "{\"activeAccountLocalId\":7,\"accounts\":{" ACCOUNT("b", "B", "t") "," ACCOUNT("a", "A", "t") "}}",
                    vm::LauncherAccount{"A", "id-A", "t"}},
        AccountCase{"empty_token_means_none", "{\"accounts\":{" ACCOUNT("a", "A", "") "}}", vm::LauncherAccount{"A", "id-A", std::nullopt}},
        AccountCase{"no_matching_key", "{\"activeAccountLocalId\":\"x\",\"accounts\":{" ACCOUNT("a", "A", "t") "}}", std::nullopt},
        AccountCase{"profile_without_name", "{\"accounts\":{\"a\":{\"minecraftProfile\":{\"id\":\"i\"}}}}", std::nullopt},
        AccountCase{"accounts_not_an_object", "{\"accounts\":[]}", std::nullopt},
        AccountCase{"not_json", "{accounts", std::nullopt}, AccountCase{"no_file", nullptr, std::nullopt}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Natives, OnlyJarsWhosePathHoldsNativesLinuxAndX64AreUnpacked) {
  vmtest::TempDir tmp;
  // Writes one library into content, packs content into jar with the jar tool, then deletes the
  // library. Each jar therefore holds only its own library and the tool's META-INF.
  auto make_jar = [&](const std::string& jar, const std::string& library) {
    write_file(tmp.path() + "/content/" + library, "ELF");
    ASSERT_TRUE(vm::fs::create_dir_all(jar.substr(0, jar.rfind('/'))));
    auto done = vm::run_and_wait({"jar", "--create", "--file", jar, "-C", tmp.path() + "/content", "."}, false);
    ASSERT_TRUE(done && done->exited && done->status == 0) << jar;
    ASSERT_TRUE(vm::fs::remove_file(tmp.path() + "/content/" + library));
  };
  std::string x64 = tmp.path() + "/libs/x64/lwjgl-3.3.3-natives-linux.jar";
  std::string no_x64 = tmp.path() + "/libs/lwjgl-3.3.3-natives-linux.jar";
  std::string windows = tmp.path() + "/libs/x64/lwjgl-3.3.3-natives-windows.jar";
  make_jar(x64, "liblwjgl.so");
  make_jar(no_x64, "liblwjgl_nox64.so");
  make_jar(windows, "lwjgl.dll");
  std::string natives = tmp.path() + "/natives";
  ASSERT_TRUE(vm::fs::create_dir_all(natives));
  // The list includes a path without x64, a Windows natives jar and a jar that does not exist. The
  // x64 jar is listed last, so its position does not decide the result.
  vm::extract_natives({no_x64, windows, tmp.path() + "/missing/natives-linux-x64.jar", x64}, natives);
  // META-INF comes from the manifest the jar tool adds. liblwjgl_nox64.so and lwjgl.dll must be
  // absent.
  EXPECT_EQ(names_in(natives), (std::set<std::string>{"META-INF", "liblwjgl.so"}));
}

// A PATH holding only a fake `which` that prints `java_path`.
struct FakeWhichPath {
  // Member initialisers run before the constructor body, so this captures PATH before it is
  // replaced. An unset PATH is saved as empty text.
  std::string old_path = getenv("PATH") ? getenv("PATH") : "";
  FakeWhichPath(const std::string& dir, const std::string& java_path) {
    // The script ignores its arguments and always prints java_path. Mode 0755 lets it run, and
    // PATH is then this one folder, so any PATH lookup of which finds this script.
    write_file(dir + "/which", "#!/bin/sh\necho '" + java_path + "'\n");
    ::chmod((dir + "/which").c_str(), 0755);
    setenv("PATH", dir.c_str(), 1);
  }
  ~FakeWhichPath() { setenv("PATH", old_path.c_str(), 1); }
};

// A game folder for the command-line tests: the real-size game in HOME's .minecraft.
struct LaunchFixture : ::testing::Test {
  // g is built from home, and game is written into g, so these members must stay declared in this
  // order: members are initialised in declaration order.
  vmtest::TempHome home;
  std::string g = home.path() + "/.minecraft";
  gamefx::Game game = gamefx::write_real_size_game(g);
  vm::JavaLookup java;
  std::string classpath;

  // which_program and jvm_root point at paths that are never created. The fixed java is created as
  // an empty file, and the expected command starts with java.fixed[0]. The classpath joins the
  // resolved items with ':', so {"x","y"} becomes "x:y".
  void SetUp() override {
    java.which_program = home.path() + "/no-which";
    java.fixed = {home.path() + "/jdk/bin/java"};
    java.jvm_root = home.path() + "/no-jvm";
    write_file(java.fixed[0], "");
    auto record = vm::resolve_fabric_launch(g);
    ASSERT_TRUE(record) << record.error();
    for (const auto& item : record->classpath) classpath += (classpath.empty() ? "" : ":") + item;
  }
  // On failure this records a nonfatal failure and returns an empty vector, so callers must check
  // the size before indexing. It also checks that the launch runs in the game folder.
  Args prepare(const std::optional<std::string>& profile = std::nullopt) {
    auto command = vm::prepare_launch(profile, java);
    EXPECT_TRUE(command) << command.error();
    if (!command) return {};
    EXPECT_EQ(command->cwd, g);
    return command->argv;
  }
  // The arguments between the main class and "--version".
  static Args account_part(const Args& argv) {
    // Returns the span from just after the main class up to, but not including, "--version".
    // Without a main class the result is empty.
    auto main = std::find(argv.begin(), argv.end(), gamefx::kLoaderMain);
    auto version = std::find(argv.begin(), argv.end(), "--version");
    return main == argv.end() ? Args{} : Args(main + 1, version);
  }
};

using LaunchCommandLine = LaunchFixture;

// The agent is present because velmorinth-v1.jar sits in mods. The library path joins the
// fixture's bin folder, the natives folder and mods. The saved profile's name, uuid and token
// replace the launcher account's.
TEST_F(LaunchCommandLine, SavedProfileBeatsTheAccountFileInTheFullVector) {
  write_file(g + "/mods/velmorinth-v1.jar", "agent");
  ASSERT_TRUE(vm::save_profile({"Steve", "uuid-steve", "msa-token"}));
  const std::string loader = std::string(gamefx::kLoader);
  EXPECT_EQ(prepare(), (Args{java.fixed[0],
                             "-javaagent:" + g + "/mods/velmorinth-v1.jar",
                             "-Djava.library.path=" + g + "/bin/2f1e8a6c9d0b:" + g + "/versions/" + loader + "/natives:" + g + "/mods",
                             "-cp", classpath, gamefx::kLoaderMain,
                             "--username", "Steve", "--uuid", "uuid-steve", "--accessToken", "msa-token",
                             "--userType", "msa", "--versionType", "release",
                             "--version", loader, "--gameDir", g, "--assetsDir", g + "/assets", "--assetIndex", "19"}));
  // prepare_launch creates the natives folder.
  EXPECT_TRUE(vm::fs::is_dir(g + "/versions/" + loader + "/natives"));
}

TEST_F(LaunchCommandLine, AccountArgumentsForEachAccountCase) {
  // With the fixture's account file and its token, the full account part appears, including
  // userType and versionType.
  EXPECT_EQ(account_part(prepare()), (Args{"--username", "Notch", "--uuid", "069a79f444e94726a5befca90e38aaf5",
                                           "--accessToken", "launcher-token", "--userType", "msa", "--versionType",
                                           "release"}));
  write_file(g + "/launcher_accounts.json",
             R"({"accounts":{"a":{"accessToken":"","minecraftProfile":{"id":"i","name":"n"}}}})");
  // An empty token gives name and uuid but "--accessToken" "0" and no userType or versionType.
  // Without any file only the token placeholder remains.
  EXPECT_EQ(account_part(prepare()), (Args{"--username", "n", "--uuid", "i", "--accessToken", "0"}));
  ASSERT_TRUE(vm::fs::remove_file(g + "/launcher_accounts.json"));
  EXPECT_EQ(account_part(prepare()), (Args{"--accessToken", "0"}));
}

TEST_F(LaunchCommandLine, OptionalPartsFollowTheGameFolder) {
  // No mods, assets or bin folder: no agent, a library path of the natives folder alone.
  std::filesystem::remove_all(g + "/assets");
  std::filesystem::remove_all(g + "/bin");
  Args argv = prepare();
  ASSERT_GE(argv.size(), 3u);
  EXPECT_EQ(argv[1], "-Djava.library.path=" + g + "/versions/" + gamefx::kLoader + "/natives");
  EXPECT_EQ(std::count(argv.begin(), argv.end(), "--assetsDir"), 0);

  // The pvp switch renames the client mod first: no agent then.
  write_file(g + "/mods/velmorinth-v1.jar", "agent");
  write_file(g + "/mods/sodium.jar", "s");
  // pvp renames velmorinth-v1.jar to .disabled before the agent is looked for, so no -javaagent
  // appears. sodium.jar stays on.
  argv = prepare("pvp");
  EXPECT_FALSE(argv[1].starts_with("-javaagent:"));
  EXPECT_EQ(names_in(g + "/mods"), (std::set<std::string>{"velmorinth-v1.jar.disabled", "sodium.jar"}));
}

TEST_F(LaunchCommandLine, WithoutAProfileIdNoModNameChanges) {
  for (const char* f : {"a.jar", "b.jar.disabled", "sodium.jar"}) write_file(g + "/mods/" + f, f);
  // An absent profileId and an explicit null must both leave every name unchanged. Each payload
  // gets a fresh state and its own fake which printing /bin/true.
  for (const char* payload : {"{}", R"({"profileId":null})"}) {
    vmtest::TestState t;
    FakeWhichPath path(home.path() + "/fakebin", "/bin/true");
    auto a = call(t.state, "launch_minecraft", payload);
    ASSERT_TRUE(a) << a.error();
    EXPECT_EQ(names_in(g + "/mods"), (std::set<std::string>{"a.jar", "b.jar.disabled", "sodium.jar"})) << payload;
  }
}

// Writes `kept` and `switched` into the mods folder, launches with the Performance switch and
// checks that the launch went on and that every file of `kept` has its name and bytes still.
void launch_keeping(LaunchFixture& f, const std::map<std::string, std::string>& kept,
                    const std::vector<std::string>& switched) {
  // Kept files get their given bytes. Switched files get their own name as content, so only the
  // kept bytes are compared afterwards.
  for (const auto& [name, bytes] : kept) write_file(f.g + "/mods/" + name, bytes);
  for (const std::string& name : switched) write_file(f.g + "/mods/" + name, name);
  vmtest::TestState t;
  FakeWhichPath path(f.home.path() + "/fakebin", "/bin/true");
  // The fake which makes the lookup print /bin/true, so the launch completes without a JVM.
  auto a = call(t.state, "launch_minecraft", R"({"profileId":"performance"})");
  ASSERT_TRUE(a) << a.error();
  EXPECT_EQ(*a, vm::kLaunched);
  for (const auto& [name, bytes] : kept) EXPECT_EQ(read_file(f.g + "/mods/" + name), bytes) << name;
}

// Regression: Launch with Performance switched journeymap.jar off over the player's older
// journeymap.jar.disabled, which was gone.
TEST_F(LaunchCommandLine, ASwitchLeavesAModPresentUnderBothNamesAsItIsAndLaunches) {
  // Switching journeymap.jar off would land on the existing journeymap.jar.disabled, and switching
  // sodium on would land on sodium.jar. Both pairs must stay under both names with their bytes,
  // the \xff and \x01 included.
  launch_keeping(*this,
                 {{"journeymap.jar", "on copy\xff"}, {"journeymap.jar.disabled", "older copy\x01"},  // switch off
                  {"sodium.jar.disabled", "older sodium"}, {"sodium.jar", "sodium on"}},            // switch on
                 {"iris.jar", "lithium.jar.disabled"});
  // The mods around the pairs are still switched.
  EXPECT_EQ(names_in(g + "/mods"), (std::set<std::string>{"journeymap.jar", "journeymap.jar.disabled", "sodium.jar",
                                                          "sodium.jar.disabled", "iris.jar.disabled", "lithium.jar"}));
}

// Regression: a name that is not UTF-8 (caf\xE9.jar, Latin-1) was switched under its decoded text,
// caf\xEF\xBF\xBD.jar.disabled: the file lost its own name. Such a file is left as it is.
TEST_F(LaunchCommandLine, ASwitchLeavesANameThatIsNotUtf8AsItIsAndLaunches) {
  // Each literal is split ("\xE9" "dition") because a hex escape takes every following hex digit:
  // without the split, \xE9d would be read as one escape.
  launch_keeping(*this,
                 {{"caf\xE9.jar", "latin-1 on"},                           // unlisted: would be switched off
                  {"sodium-\xE9" "dition.jar.disabled", "sodium off"},     // listed: would be switched on
                  {"\xFF\xFE.jar", "not text at all"}},
                 {"iris.jar"});
  // iris.jar still goes off, which shows the switch ran over the rest of the folder.
  EXPECT_EQ(names_in(g + "/mods"), (std::set<std::string>{"caf\xE9.jar", "sodium-\xE9" "dition.jar.disabled",
                                                          "\xFF\xFE.jar", "iris.jar.disabled"}));
}

TEST_F(LaunchCommandLine, NativesAreUnpackedOnlyIntoAFolderWithoutLibraries) {
  // A loader whose one library is a natives jar under an x64 path, as a real zip.
  const std::string loader = gamefx::kLoader;
  const std::string relative = "org/lwjgl/lwjgl/3.3.3/linux-x64/lwjgl-3.3.3-natives-linux.jar";
  // The loader's one library is a natives jar at an x64 path, written as a real jar under
  // libraries.
  gamefx::put(g + "/versions/" + loader + "/" + loader + ".json",
              gamefx::version_json(loader, gamefx::kLoaderMain, {{"org.lwjgl:lwjgl:3.3.3:natives-linux", relative, "linux"}},
                                   "1.21.4", std::nullopt).dump());
  write_file(home.path() + "/content/liblwjgl.so", "ELF");
  ASSERT_TRUE(vm::fs::create_dir_all(g + "/libraries/org/lwjgl/lwjgl/3.3.3/linux-x64"));
  auto made = vm::run_and_wait({"jar", "--create", "--file", g + "/libraries/" + relative, "-C", home.path() + "/content", "."}, false);
  ASSERT_TRUE(made && made->exited && made->status == 0);
  std::string natives = g + "/versions/" + loader + "/natives";

  // The first prepare finds no natives folder and unpacks liblwjgl.so into it.
  prepare();
  EXPECT_TRUE(vm::fs::exists(natives + "/liblwjgl.so"));

  std::filesystem::remove_all(natives);
  // A natives folder that already holds a .so file is left alone: nothing is unpacked next to it.
  write_file(natives + "/already.so", "");
  prepare();
  EXPECT_EQ(names_in(natives), std::set<std::string>{"already.so"});

  std::filesystem::remove_all(natives);
  // A folder holding only readme.txt still gets the library unpacked.
  write_file(natives + "/readme.txt", "");
  prepare();
  EXPECT_TRUE(vm::fs::exists(natives + "/liblwjgl.so"));
}

TEST_F(LaunchCommandLine, NativesFolderLiesInTheFirstListedLoaderFolder) {
  // Adds a second loader folder. The expected path is the first fabric-loader- entry in read_dir
  // order, so the test does not assume which folder lists first.
  gamefx::put(g + "/versions/fabric-loader-0.15.0-1.20.4/fabric-loader-0.15.0-1.20.4.json",
              gamefx::version_json("fabric-loader-0.15.0-1.20.4", "Old", {}, "1.20.4", std::nullopt).dump());
  std::string first;
  auto listed = vm::fs::read_dir(g + "/versions");
  ASSERT_TRUE(listed);
  for (const auto& e : *listed)
    if (e.name.starts_with("fabric-loader-")) {
      first = e.path;
      break;
    }
  EXPECT_EQ(vm::natives_dir_for(g), first + "/natives");
}

TEST_F(LaunchCommandLine, StartFailureAndImmediateExit) {
  vmtest::TestState t;
  // The fake java is an empty file without execute permission, so starting it fails with EACCES
  // and its system text is the error.
  write_file(home.path() + "/not-executable/java", "");
  {
    // Each FakeWhichPath sits in its own block so PATH is restored before the next lookup.
    FakeWhichPath path(home.path() + "/fakebin", home.path() + "/not-executable/java");
    auto a = call(t.state, "launch_minecraft", "{}");
    ASSERT_FALSE(a);
    EXPECT_EQ(a.error(), "Failed to launch Minecraft: Permission denied (os error 13)");
  }
  {
    // /bin/true starts and exits at once, and the launch still reports success.
    FakeWhichPath path(home.path() + "/fakebin", "/bin/true");
    auto a = call(t.state, "launch_minecraft", R"({"profileId":null})");
    ASSERT_TRUE(a) << a.error();
    EXPECT_EQ(*a, "Minecraft launched successfully");
  }
}

TEST(LaunchFailures, LookupFailuresComeFirstAndChangeNothing) {
  vmtest::TempHome home;
  vmtest::TestState t;
  write_file(home.path() + "/.minecraft/mods/a.jar", "a");
  // Only mods exists under .minecraft, so the version lookup fails before the "default" switch
  // could disable a.jar.
  auto a = call(t.state, "launch_minecraft", R"({"profileId":"default"})");
  ASSERT_FALSE(a);
  EXPECT_EQ(a.error(), "No versions directory found. Is Minecraft installed?");
  EXPECT_TRUE(vm::fs::exists(home.path() + "/.minecraft/mods/a.jar"));
}

// The real thing: a JVM with our agent starting a game jar that records its start.
TEST(RealJvm, LaunchRunsTheAgentAndPassesTheExpectedArguments) {
  vmtest::TempHome home;
  vmtest::TestState t;
  const std::string g = home.path() + "/.minecraft";
  const std::string loader = gamefx::kLoader;

  std::string classes = home.path() + "/build/classes";
  std::string game_jar = g + "/libraries/fixture/recording-game/1.0/recording-game-1.0.jar";
  ASSERT_TRUE(vm::fs::create_dir_all(classes));
  ASSERT_TRUE(vm::fs::create_dir_all(game_jar.substr(0, game_jar.rfind('/'))));
  // RecordingGame is compiled and jarred into the Maven-layout path for
  // fixture:recording-game:1.0. The expected classpath shows the launch resolves the library there
  // from its coordinates.
  auto compiled = vm::run_and_wait({"javac", "--release", "17", "-d", classes,
                                    std::string(VELMORINTH_SOURCE_DIR) + "/tests/fixtures/game/RecordingGame.java"}, false);
  ASSERT_TRUE(compiled && compiled->exited && compiled->status == 0) << "javac failed";
  auto jarred = vm::run_and_wait({"jar", "--create", "--file", game_jar, "-C", classes, "."}, false);
  ASSERT_TRUE(jarred && jarred->exited && jarred->status == 0) << "jar failed";

  gamefx::put(g + "/versions/" + loader + "/" + loader + ".json",
              gamefx::version_json(loader, "fixture.RecordingGame", {{"fixture:recording-game:1.0", "", ""}}, "1.21.4",
                                   std::nullopt).dump());
  // Gives the base version its asset index "19" and a jar (a copy of the game jar), so the
  // classpath ends with versions/1.21.4/1.21.4.jar.
  gamefx::put(g + "/versions/1.21.4/1.21.4.json",
              gamefx::version_json("1.21.4", "net.minecraft.client.main.Main", {}, std::nullopt, "19").dump());
  ASSERT_TRUE(vm::fs::copy_file(game_jar, g + "/versions/1.21.4/1.21.4.jar"));
  ASSERT_TRUE(vm::fs::create_dir_all(g + "/assets"));
  ASSERT_TRUE(vm::fs::create_dir_all(g + "/mods"));
  // The agent jar built with the project goes into mods, so the JVM receives -javaagent.
  ASSERT_TRUE(vm::fs::copy_file(std::string(VELMORINTH_BINARY_DIR) + "/share/velmorinth/resources/velmorinth-v1.jar",
                                g + "/mods/velmorinth-v1.jar"));
  ASSERT_TRUE(vm::save_profile({"Steve", "uuid-steve", "msa-token"}));

  // The shell's painting variables stay set in the launcher; the game gets none of them, but a
  // value the user set is theirs and passes on.
  ASSERT_EQ(setenv("GDK_GL", "users-own", 1), 0);
  // GDK_GL is already set by the user, so set_for_shell_only refuses it and returns false. The two
  // WEBKIT variables are set. The record's only env line is the user's GDK_GL, so the launch
  // passes the user's own value through and withholds the two variables set only for the shell.
  EXPECT_FALSE(vm::set_for_shell_only("GDK_GL", "disable"));
  EXPECT_TRUE(vm::set_for_shell_only("WEBKIT_DISABLE_COMPOSITING_MODE", "1"));
  EXPECT_TRUE(vm::set_for_shell_only("WEBKIT_WEB_RENDER_DEVICE_FILE", "/nonexistent/no-render-node"));

  // The game inherits our standard output: send it to a file for the agent's line.
  std::string out_file = home.path() + "/game-stdout.txt";
  // Flushing first keeps buffered test output out of the file. dup2 does not copy O_CLOEXEC, so
  // the game inherits fd 1 while the extra descriptor closes on exec.
  fflush(stdout);
  int saved = ::dup(1);
  int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(out, 0);
  ::dup2(out, 1);
  ::close(out);
  auto answer = call(t.state, "launch_minecraft", R"({"profileId":null})");
  // Flush again before restoring fd 1, then close the saved copy.
  fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(*answer, "Minecraft launched successfully");

  std::string record_file = g + "/launch-record.txt";
  // The game runs on after the call returns, so the test polls for its record every 50 ms for up
  // to 60 s.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!vm::fs::exists(record_file) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(vm::fs::exists(record_file)) << "the game did not record its start; its output:\n" << read_file(out_file);

  // The agent announces itself on the game's standard output.
  EXPECT_NE(read_file(out_file).find("[Velmorinth] Velmorinth Engine active\n"), std::string::npos) << read_file(out_file);
  // The library path has no bin part because this folder has none. Each argument is one arg= line,
  // in command-line order.
  std::string expected = "cwd=" + g + "\n" +
                         "library=" + g + "/versions/" + loader + "/natives:" + g + "/mods\n" +
                         "classpath=" + game_jar + ":" + g + "/versions/1.21.4/1.21.4.jar\n";
  for (const char* arg : {"--username", "Steve", "--uuid", "uuid-steve", "--accessToken", "msa-token", "--userType", "msa",
                          "--versionType", "release", "--version"})
    expected += std::string("arg=") + arg + "\n";
  expected += "arg=" + loader + "\narg=--gameDir\narg=" + g + "\narg=--assetsDir\narg=" + g + "/assets\n" +
              "arg=--assetIndex\narg=19\n" + "env=GDK_GL=users-own\n";
  EXPECT_EQ(read_file(record_file), expected);
  // The shell-only variable is still set in this process.
  EXPECT_STREQ(std::getenv("WEBKIT_DISABLE_COMPOSITING_MODE"), "1");
  // Unsets all three so later tests in the same process do not see them.
  for (const char* name : {"GDK_GL", "WEBKIT_DISABLE_COMPOSITING_MODE", "WEBKIT_WEB_RENDER_DEVICE_FILE"}) unsetenv(name);
}

}  // namespace
