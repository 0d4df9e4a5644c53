// Performance mods: the presence check over the mod store and the game, and installs from a
// fake Modrinth on 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "support/support.hpp"

namespace {

using vmtest::call;
using vmtest::header_lines;
namespace stdfs = std::filesystem;

// The exact User-Agent every request must carry; the install test compares each request's full
// header block against a text built from it.
constexpr const char* kAgent = "Velmorinth/1.0 (velmorinth.app)";

class PerfModsTest : public ::testing::Test {
 protected:
  // Each connection to the fake serves one request and then closes, so the listing and the
  // download of an install arrive on separate connections.
  PerfModsTest() { fake.server().set_keep_alive_max_count(1); }
  // Call start only after every route is registered. It also points the state's Modrinth root at
  // the fake's "/v2", so API calls made by the code under test reach the fake.
  void start() {
    fake.start();
    t.state.settings.modrinth_api_root = fake.base() + "/v2";
  }
  // Install tests expect each downloaded file both here and in game_dir(), with the same bytes.
  std::string store_dir() const { return home.data_dir() + "/mods"; }
  std::string game_dir() const { return home.path() + "/.minecraft/mods"; }

  // The installed flags of check_perf_mods, in table order, as "sodium lithium ..." of the installed ones.
  std::string installed() {
    // A failed call returns "error: " plus its text, so one EXPECT_EQ can check failures and
    // successes alike, e.g. "error: Not a directory (os error 20)".
    auto answer = call(t.state, "check_perf_mods");
    if (!answer) return "error: " + answer.error();
    // Installed slugs are joined with single spaces in answer order: sodium and lithium give
    // "sodium lithium", and none gives "".
    std::string out;
    for (const auto& status : *answer)
      if (status["installed"].get<bool>()) out += (out.empty() ? "" : " ") + status["slug"].get<std::string>();
    return out;
  }

  // Members are built in declaration order, so the temporary home exists before the state, and
  // they are destroyed in reverse, so the fake server goes first.
  vmtest::TempHome home;
  vmtest::TestState t;
  vmtest::FakeServer fake;
};

// With both folders absent, every row is reported not installed with a null version; the dump
// fixes both row order and key order.
TEST_F(PerfModsTest, NothingPresentGivesTheSixRowsInTableOrder) {
  auto answer = call(t.state, "check_perf_mods");
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(answer->dump(),
            R"([{"slug":"sodium","name":"Sodium","installed":false,"version":null},)"
            R"({"slug":"lithium","name":"Lithium","installed":false,"version":null},)"
            R"({"slug":"starlight","name":"Starlight","installed":false,"version":null},)"
            R"({"slug":"ferritecore","name":"FerriteCore","installed":false,"version":null},)"
            R"({"slug":"modernfix","name":"ModernFix","installed":false,"version":null},)"
            R"({"slug":"entityculling","name":"EntityCulling","installed":false,"version":null}])");
}

// One scenario: files placed in the store, files and folders placed in the game's mods folder, and
// the expected space-joined slugs.
struct PresenceCase {
  const char* label;
  std::vector<std::string> store_files;
  std::vector<std::string> game_files;
  std::vector<std::string> game_folders;
  const char* installed;
};

class Presence : public PerfModsTest, public ::testing::WithParamInterface<PresenceCase> {};

// Trace of a match: "Sodium-Fabric-0.6.jar" lower-cases to "sodium-fabric-0.6.jar", which begins
// with "sodium". "fabric-sodium.jar" contains the slug but not at the start, so it counts for
// nothing.
TEST_P(Presence, MatchesLowerCasedNamesByPrefix) {
  const PresenceCase& c = GetParam();
  for (const auto& f : c.store_files) vmtest::write_file(store_dir() + "/" + f, "jar");
  for (const auto& f : c.game_files) vmtest::write_file(game_dir() + "/" + f, "jar");
  // A folder counts like a file: the "modernfix" folder case expects modernfix to be installed.
  for (const auto& d : c.game_folders) stdfs::create_directories(game_dir() + "/" + d);
  EXPECT_EQ(installed(), c.installed);
}

// Case names come from the labels, so each label must be letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Cases, Presence,
    ::testing::Values(
        PresenceCase{"store_copy_any_case", {"Sodium-Fabric-0.6.jar"}, {}, {}, "sodium"},
        PresenceCase{"disabled_in_game", {}, {"lithium-fabric-0.14.jar.disabled"}, {}, "lithium"},
        PresenceCase{"longer_name_counts", {}, {"sodium-extra-0.6.jar"}, {}, "sodium"},
        PresenceCase{"folder_and_other_suffix", {}, {"FerriteCore.txt"}, {"modernfix"}, "ferritecore modernfix"},
        PresenceCase{"both_folders", {"STARLIGHT.JAR"}, {"EntityCulling-1.7.jar"}, {}, "starlight entityculling"},
        PresenceCase{"slug_inside_not_at_start", {"fabric-sodium.jar"}, {"my-lithium.jar"}, {}, ""},
        // Unicode lower-casing: the dotted capital I becomes "i" with a combining dot, so no match.
        PresenceCase{"dotted_capital_i", {"L\xC4\xB0THIUM.jar"}, {}, {}, ""},
        // A name that is not UTF-8 is passed over whole, even when it begins with a slug.
        PresenceCase{"not_utf8_skipped", {"sodium\xFF.jar"}, {"lithium\xC3.jar", "modernfix.jar"}, {}, "modernfix"}),
    [](const auto& info) { return std::string(info.param.label); });

// A plain file where the game folder should be fails the whole check with the OS text, even though
// the store already holds sodium.jar.
TEST_F(PerfModsTest, PlainFileWhereTheGameFolderShouldBeFails) {
  vmtest::write_file(store_dir() + "/sodium.jar", "jar");
  vmtest::write_file(game_dir(), "not a folder");
  EXPECT_EQ(installed(), "error: Not a directory (os error 20)");
}

// ---- install_perf_mod

std::string version_json(const std::string& name, const std::string& files) {
  // The name appears in the id as "v-<name>" and as the name itself; a successful install reports
  // that name after "v", e.g. "sodium vSodium 0.6.0 installed".
  return R"({"id": "v-)" + name + R"(", "name": ")" + name + R"(", "project_id": "AANobbMI", "version_number": "x",
    "version_type": "release", "downloads": 10, "game_versions": ["1.21.4"], "loaders": ["fabric"], "files": [)" +
         files + "]}";
}

std::string file_json(const std::string& base, const std::string& filename, bool primary) {
  // Each file's url is base + "/data/" + filename, so the fake's /data routes serve the download.
  return R"({"hashes": {"sha1": "0"}, "url": ")" + base + "/data/" + filename + R"(", "filename": ")" + filename +
         R"(", "primary": )" + (primary ? "true" : "false") + R"(, "size": 4, "file_type": null})";
}

TEST_F(PerfModsTest, InstallAsksForFabricVersionsAndStoresThePrimaryFile) {
  // The port is known only after start(), so base is filled in later; the handlers capture it by
  // reference and read it when a request arrives.
  std::string base;
  std::string game_versions_seen, loaders_seen;
  fake.server().Get("/v2/project/sodium/version", [&](const httplib::Request& req, httplib::Response& res) {
    game_versions_seen = req.get_param_value("game_versions");
    loaders_seen = req.get_param_value("loaders");
    // The first version lists a non-primary sources jar before the primary jar; an older version
    // follows. Only the first version's primary file may be fetched.
    res.set_content("[" + version_json("Sodium 0.6.0", file_json(base, "sodium-sources.jar", false) + "," +
                                                      file_json(base, "sodium-fabric-0.6.0.jar", true)) +
                        "," + version_json("Sodium 0.5.0", file_json(base, "old.jar", true)) + "]",
                    "application/json");
  });
  // Only the expected primary file has a route here.
  fake.server().Get("/data/sodium-fabric-0.6.0.jar", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("PK\x03\x04", "application/java-archive");
  });
  start();
  base = fake.base();
  auto answer = call(t.state, "install_perf_mod", R"({"slug": "sodium", "gameVersion": "1.21.4"})");
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(*answer, "sodium vSodium 0.6.0 installed");

  auto seen = fake.requests();
  // Exactly two requests are allowed: the listing and one download. The sources jar and the older
  // version's file are never requested.
  ASSERT_EQ(seen.size(), 2u);
  // Each query value is a URL-encoded JSON array: ["1.21.4"] becomes %5B%221.21.4%22%5D.
  EXPECT_EQ(seen[0].method + " " + seen[0].path,
            "GET /v2/project/sodium/version?game_versions=%5B%221.21.4%22%5D&loaders=%5B%22fabric%22%5D");
  // Modrinth reads exactly the JSON arrays.
  EXPECT_EQ(game_versions_seen, R"(["1.21.4"])");
  EXPECT_EQ(loaders_seen, R"(["fabric"])");
  EXPECT_EQ(seen[1].method + " " + seen[1].path, "GET /data/sodium-fabric-0.6.0.jar");
  // Each request must carry exactly these three headers in this order.
  const std::string headers = "Accept: */*\nHost: 127.0.0.1:" + std::to_string(fake.port()) + "\nUser-Agent: " + kAgent + "\n";
  EXPECT_EQ(header_lines(seen[0]), headers);
  EXPECT_EQ(header_lines(seen[1]), headers);

  // The served bytes land unchanged in both the store and the game folder.
  EXPECT_EQ(vmtest::read_file(store_dir() + "/sodium-fabric-0.6.0.jar"), "PK\x03\x04");
  EXPECT_EQ(vmtest::read_file(game_dir() + "/sodium-fabric-0.6.0.jar"), "PK\x03\x04");
  // After the install, the presence check finds sodium through the new file's name prefix.
  EXPECT_EQ(installed(), "sodium");
}

struct ChoiceCase {
  const char* label;
  // Each version is its name plus its files as (filename, primary) pairs, in listing order.
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, bool>>>> versions;  // name, files
  const char* expected;  // the result text, or the error text
  // nullptr means the case expects no .local folder to be created in the fake home at all.
  const char* stored;    // the file that ends in the store, or nullptr
};

class FileChoice : public PerfModsTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(FileChoice, TakesTheFirstVersionAndItsPrimaryFile) {
  const ChoiceCase& c = GetParam();
  std::string base;
  fake.server().Get("/v2/project/lithium/version", [&](const httplib::Request&, httplib::Response& res) {
    std::string body = "[";
    for (const auto& [name, files] : c.versions) {
      std::string list;
      for (const auto& [file, primary] : files) list += (list.empty() ? "" : ",") + file_json(base, file, primary);
      // body.size() > 1 means a version already follows "[", so a comma must separate the next
      // one.
      body += (body.size() > 1 ? "," : "") + version_json(name, list);
    }
    res.set_content(body + "]", "application/json");
  });
  // Any /data file is served as "bytes of <name>", so the stored content shows which file was
  // downloaded.
  fake.server().Get(R"(/data/(.+))", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content("bytes of " + req.matches[1].str(), "application/java-archive");
  });
  start();
  base = fake.base();
  auto answer = call(t.state, "install_perf_mod", R"({"slug": "lithium", "gameVersion": "1.21.4"})");
  EXPECT_EQ(answer ? answer->get<std::string>() : answer.error(), c.expected);
  if (c.stored) {
    EXPECT_EQ(vmtest::read_file(store_dir() + "/" + c.stored), std::string("bytes of ") + c.stored);
    // The first entry the store folder lists must be the chosen file.
    EXPECT_EQ(stdfs::directory_iterator(store_dir())->path().filename(), c.stored);
  } else {
    EXPECT_FALSE(stdfs::exists(home.path() + "/.local"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileChoice,
    ::testing::Values(
        ChoiceCase{"primary_second", {{"mc1.21.4-0.14.7", {{"a.jar", false}, {"b.jar", true}}}},
                   "lithium vmc1.21.4-0.14.7 installed", "b.jar"},
        ChoiceCase{"none_primary_takes_first", {{"L 1", {{"a.jar", false}, {"c.jar", false}}}}, "lithium vL 1 installed", "a.jar"},
        ChoiceCase{"only_first_version_counts",
                   {{"L 2", {{"a.jar", false}}}, {"L 1", {{"b.jar", true}}}}, "lithium vL 2 installed", "a.jar"},
        ChoiceCase{"no_files", {{"L 1", {}}, {"L 0", {{"b.jar", true}}}}, "No download file found", nullptr},
        ChoiceCase{"no_versions", {}, "No compatible version for lithium on 1.21.4", nullptr},
        ChoiceCase{"file_name_with_slash", {{"L 1", {{"x/y.jar", true}}}}, "Invalid mod filename", nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

// A 404 listing, a listing whose entries lack version fields, and a 410 download each give their
// own error text, and none of them writes a .local folder.
TEST_F(PerfModsTest, InstallErrorsCarryTheSlugAndGameVersion) {
  fake.server().Get(R"(/v2/project/foo/version)", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content(R"({"error":"not_found","description":"the requested route does not exist"})", "application/json");
  });
  fake.server().Get(R"(/v2/project/garbled/version)", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"([{"id": "v"}])", "application/json");
  });
  std::string base;
  fake.server().Get(R"(/v2/project/gone/version)", [&base](const httplib::Request&, httplib::Response& res) {
    res.set_content("[" + version_json("G 1", file_json(base, "gone.jar", true)) + "]", "application/json");
  });
  fake.server().Get("/data/gone.jar", [](const httplib::Request&, httplib::Response& res) { res.status = 410; });
  start();
  base = fake.base();
  auto not_found = call(t.state, "install_perf_mod", R"({"slug": "foo", "gameVersion": "1.21.4"})");
  EXPECT_EQ(not_found.error(), "Mod foo not found for 1.21.4");
  auto garbled = call(t.state, "install_perf_mod", R"({"slug": "garbled", "gameVersion": "1.21.4"})");
  EXPECT_EQ(garbled.error(), "error decoding response body");
  auto gone = call(t.state, "install_perf_mod", R"({"slug": "gone", "gameVersion": "1.21.4"})");
  EXPECT_EQ(gone.error(), "Download failed");
  EXPECT_FALSE(stdfs::exists(home.path() + "/.local"));
}

// The slug is encoded as a path segment ("/" becomes %2F, "?" becomes %3F, "=" becomes %3D). The
// version is placed inside a JSON array, so its quote is escaped as \" (%5C%22) and "&" becomes
// %26. Error texts keep both values raw, and an empty version still becomes [""].
TEST_F(PerfModsTest, OutsideSlugAndVersionStayInTheirPlaces) {
  fake.server().Get(R"(/v2/project/.*)", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("[]", "application/json");
  });
  start();
  auto empty_version = call(t.state, "install_perf_mod", R"({"slug": "sodium", "gameVersion": ""})");
  EXPECT_EQ(empty_version.error(), "No compatible version for sodium on ");
  auto odd_slug = call(t.state, "install_perf_mod", R"({"slug": "../search?x=1", "gameVersion": "1.21\"&a=b"})");
  EXPECT_EQ(odd_slug.error(), "No compatible version for ../search?x=1 on 1.21\"&a=b");
  auto seen = fake.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].path, "/v2/project/sodium/version?game_versions=%5B%22%22%5D&loaders=%5B%22fabric%22%5D");
  EXPECT_EQ(seen[1].path,
            "/v2/project/..%2Fsearch%3Fx%3D1/version?game_versions=%5B%221.21%5C%22%26a%3Db%22%5D&loaders=%5B%22fabric%22%5D");
}

}  // namespace
