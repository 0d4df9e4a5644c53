// Preset installation from the resource folder and its health answers.
#include <gtest/gtest.h>

#include "commands/preset/preset.hpp"
#include "shell/core/fs.hpp"
#include "support/support.hpp"

namespace {

using vmtest::call;
using vmtest::read_file;
using vmtest::write_file;

// The files in the order the install copies them. The missing-resource test relies on this order:
// fabric-api.jar is copied before velmorinth-v1.jar fails.
const char* const kFiles[] = {"fabric-api.jar", "velmorinth-v1.jar", "velmorinth-nativ-core.so", "libnative-velmorinth.so"};

struct PresetFixture : ::testing::Test {
  vmtest::TempHome home;
  vmtest::TempDir install;
  // The app is rooted at the install folder, so resources are read from install/resources.
  // Declaration order builds install before app and app before t.
  vmtest::TestApp app{install.path()};
  vmtest::TestState t{&app};
  std::string store() const { return home.data_dir() + "/mods"; }
  std::string game() const { return home.path() + "/.minecraft/mods"; }
  void resources(std::initializer_list<const char*> names) {
    // Each resource holds "resource <name>", so every copy can be traced back to its source.
    for (const char* n : names) write_file(install.path() + "/resources/" + n, std::string("resource ") + n);
  }
  std::string health() {
    auto a = call(t.state, "check_preset_health");
    // EXPECT rather than ASSERT, because the helper returns a value; on failure it returns "".
    EXPECT_TRUE(a) << a.error();
    return a ? a->dump() : "";
  }
};

using PresetInstall = PresetFixture;

TEST_F(PresetInstall, FillsEmptyStoreAndGameThenReportsHealthy) {
  resources({kFiles[0], kFiles[1], kFiles[2], kFiles[3]});
  auto a = call(t.state, "install_preset_mod");
  ASSERT_TRUE(a) << a.error();
  EXPECT_EQ(*a, "Velmorinth Engine");
  for (const char* n : kFiles) {
    EXPECT_EQ(read_file(store() + "/" + n), std::string("resource ") + n);
    EXPECT_EQ(read_file(game() + "/" + n), std::string("resource ") + n);
  }
  EXPECT_EQ(health(), R"({"fabric_api_installed":true,"needs_repair":false,"preset_installed":true})");
  auto installed = call(t.state, "is_preset_installed");
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ(*installed, true);
}

// Copying stops at the first missing resource. The earlier file stays in both folders, and no
// later file reaches either one.
TEST_F(PresetInstall, MissingResourceStopsAfterTheEarlierFiles) {
  resources({kFiles[0], kFiles[2], kFiles[3]});
  auto a = call(t.state, "install_preset_mod");
  ASSERT_FALSE(a);
  EXPECT_EQ(a.error(), "Resource not found: velmorinth-v1.jar");
  EXPECT_TRUE(vm::fs::exists(store() + "/fabric-api.jar"));
  EXPECT_TRUE(vm::fs::exists(game() + "/fabric-api.jar"));
  for (const char* n : {kFiles[1], kFiles[2], kFiles[3]}) {
    EXPECT_FALSE(vm::fs::exists(store() + "/" + n)) << n;
    EXPECT_FALSE(vm::fs::exists(game() + "/" + n)) << n;
  }
}

// Each file and each folder is handled separately: the game's older fabric-api is kept while the
// store's is filled from resources, and the stored client mod, not the resource, is what reaches
// the game.
TEST_F(PresetInstall, ExistingCopiesAreNeverReplaced) {
  resources({kFiles[0], kFiles[1], kFiles[2], kFiles[3]});
  write_file(game() + "/fabric-api.jar", "older fabric api");
  write_file(store() + "/velmorinth-v1.jar", "stored client mod");
  auto a = call(t.state, "install_preset_mod");
  ASSERT_TRUE(a) << a.error();
  EXPECT_EQ(read_file(game() + "/fabric-api.jar"), "older fabric api");
  EXPECT_EQ(read_file(store() + "/fabric-api.jar"), "resource fabric-api.jar");
  EXPECT_EQ(read_file(store() + "/velmorinth-v1.jar"), "stored client mod");
  EXPECT_EQ(read_file(game() + "/velmorinth-v1.jar"), "stored client mod");
}

// This test uses the real build output. fabric-api.jar may or may not be shipped there, so the
// test accepts either outcome, each with its own expectation.
TEST_F(PresetInstall, BuiltResourcesCarryOurThreeFiles) {
  std::string built = std::string(VELMORINTH_BINARY_DIR) + "/share/velmorinth/resources/";
  for (const char* n : {"velmorinth-v1.jar", "velmorinth-nativ-core.so", "libnative-velmorinth.so"})
    EXPECT_TRUE(vm::fs::exists(built + n)) << n;
  vmtest::TestApp built_app(std::string(VELMORINTH_BINARY_DIR) + "/share/velmorinth");
  auto a = vm::install_preset_mod(built_app);
  if (vm::fs::exists(built + "fabric-api.jar")) {
    ASSERT_TRUE(a) << a.error();
  } else {
    ASSERT_FALSE(a);
    EXPECT_EQ(a.error(), "Resource not found: fabric-api.jar");
  }
}

struct HealthCase {
  const char* label;
  // substr(2) drops the "S/" or "G/" prefix, which picks the store or the game folder.
  std::vector<std::string> files;  // "S/name" or "G/name"
  const char* expected;
};

// Failure messages print only the label, not the file list.
void PrintTo(const HealthCase& c, std::ostream* os) { *os << c.label; }

class PresetHealthCases : public ::testing::TestWithParam<HealthCase> {};

// Each case builds its own home and state without an app, since only the health checks are called.
TEST_P(PresetHealthCases, AnswerInKeyOrder) {
  vmtest::TempHome home;
  vmtest::TestState t;
  for (const std::string& f : GetParam().files) {
    std::string dir = f[0] == 'S' ? home.data_dir() + "/mods/" : home.path() + "/.minecraft/mods/";
    write_file(dir + f.substr(2), "x");
  }
  auto a = call(t.state, "check_preset_health");
  ASSERT_TRUE(a) << a.error();
  EXPECT_EQ(a->dump(), GetParam().expected);
  auto installed = call(t.state, "is_preset_installed");
  ASSERT_TRUE(installed) << installed.error();
  // is_preset_installed must always agree with the preset_installed field of the health answer.
  EXPECT_EQ(*installed, (*a)["preset_installed"]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PresetHealthCases,
    ::testing::Values(
        HealthCase{"nothing", {}, R"({"fabric_api_installed":false,"needs_repair":false,"preset_installed":false})"},
        HealthCase{"native_core_in_store_only",
                   {"S/velmorinth-nativ-core.so"},
                   R"({"fabric_api_installed":false,"needs_repair":true,"preset_installed":true})"},
        HealthCase{"second_native_library_counts_for_nothing",
                   {"S/libnative-velmorinth.so", "G/libnative-velmorinth.so"},
                   R"({"fabric_api_installed":false,"needs_repair":false,"preset_installed":false})"},
        HealthCase{"disabled_client_mod_is_absent",
                   {"G/velmorinth-v1.jar.disabled"},
                   R"({"fabric_api_installed":false,"needs_repair":false,"preset_installed":false})"},
        HealthCase{"game_copies",
                   {"G/velmorinth-v1.jar", "G/fabric-api.jar"},
                   R"({"fabric_api_installed":true,"needs_repair":false,"preset_installed":true})"},
        HealthCase{"fabric_api_alone",
                   {"S/fabric-api.jar"},
                   R"({"fabric_api_installed":true,"needs_repair":false,"preset_installed":false})"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
