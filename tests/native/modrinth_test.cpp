// Modrinth client: search, versions and downloads against a fake Modrinth on 127.0.0.1.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "commands/catalogues/modrinth.hpp"
#include "support/support.hpp"

namespace {

using namespace std::string_literals;

using vmtest::call;
using vmtest::header_lines;
namespace stdfs = std::filesystem;

// The exact User-Agent every Modrinth request must carry, including plain file downloads. The
// marketplace tests expect no user agent at all.
constexpr const char* kAgent = "Velmorinth/1.0 (velmorinth.app)";

// A search answer as Modrinth gives it: more keys than we read, a null icon, a missing icon,
// a count beyond 32 bits, and fewer hits than the total.
const char* kSearchAnswer = R"({
  "hits": [
    {"project_id": "AANobbMI", "project_type": "mod", "slug": "sodium", "author": "jellysquid3",
     "title": "Sodium", "description": "The fastest rendering optimization mod",
     "categories": ["optimization", "fabric", "neoforge"], "display_categories": ["optimization", "fabric"],
     "versions": ["1.21.3", "1.21.4"], "downloads": 60170812, "follows": 28000,
     "icon_url": "https://cdn.modrinth.com/data/AANobbMI/icon.png", "date_created": "2021-01-03T00:53:34Z",
     "date_modified": "2024-12-10T18:20:41Z", "latest_version": "c3e3b5Xq", "license": "LicenseRef-Polyform-Shield",
     "client_side": "required", "server_side": "unsupported", "gallery": [], "featured_gallery": null, "color": 8703084},
    {"project_id": "P7dR8mSH", "project_type": "mod", "slug": "fabric-api", "author": "modmuss50",
     "title": "Fabric API", "description": "Lightweight and modular API", "categories": ["library"],
     "downloads": 4294967297, "icon_url": null, "follows": 21000},
    {"project_id": "nmDcB62a", "slug": "modernfix", "author": "embeddedt", "title": "ModernFix",
     "description": "All-in-one mod", "categories": ["forge"], "downloads": 0}
  ],
  "offset": 0, "limit": 20, "total_hits": 1234
})";

// Two versions of one project; the first has two files of which the second is primary.
std::string versions_answer(const std::string& base) {
  // Splices the fake's base into each file URL. Keys beyond those the client reads, such as hashes
  // and file_type, check that they are dropped from the answer.
  return R"([
  {"id": "c3e3b5Xq", "project_id": "AANobbMI", "author_id": "DzLrfrbK", "featured": false,
   "name": "Sodium 0.6.0", "version_number": "mc1.21.4-0.6.0-fabric", "changelog": "Fixes",
   "changelog_url": null, "date_published": "2024-12-03T16:52:02.411926Z", "downloads": 412, "version_type": "release",
   "status": "listed", "requested_status": null,
   "files": [
     {"hashes": {"sha1": "b1", "sha512": "c1"}, "url": ")" + base + R"(/data/AANobbMI/sources.jar",
      "filename": "sodium-0.6.0-sources.jar", "primary": false, "size": 2048, "file_type": "sources-jar"},
     {"hashes": {"sha1": "b2", "sha512": "c2"}, "url": ")" + base + R"(/data/AANobbMI/sodium.jar",
      "filename": "sodium-fabric-0.6.0+mc1.21.4.jar", "primary": true, "size": 1028441, "file_type": null}
   ],
   "dependencies": [], "game_versions": ["1.21.4"], "loaders": ["fabric", "quilt"]},
  {"id": "Yp8wLY1P", "project_id": "AANobbMI", "name": "Sodium 0.5.11", "version_number": "0.5.11",
   "files": [], "game_versions": ["1.21", "1.21.1"], "loaders": ["fabric"], "downloads": 90000}
])";
}

// Fixture shared by the Modrinth tests: a temporary home, the command state and the fake, with the
// Modrinth API root pointed at the fake's /v2 prefix once it is started.
class ModrinthTest : public ::testing::Test {
 protected:
  // One request per connection, so the fake's threads end as soon as the test is done instead
  // of waiting out the keep-alive read time-out.
  ModrinthTest() { fake.server().set_keep_alive_max_count(1); }
  // Routes are registered before this runs; the root can only be set after, once fake.base() has
  // its port.
  void start() {
    fake.start();
    t.state.settings.modrinth_api_root = fake.base() + "/v2";
  }
  // Where a downloaded file lands in the program's own store.
  std::string store_path(const std::string& name) const { return home.data_dir() + "/mods/" + name; }
  // Where the copy for the game lands.
  std::string game_path(const std::string& name) const { return home.path() + "/.minecraft/mods/" + name; }
  // Captures content by value because the handler runs long after this call has returned.
  void serve_file(const std::string& path, const std::string& content) {
    fake.server().Get(path, [content](const httplib::Request&, httplib::Response& res) {
      res.set_content(content, "application/java-archive");
    });
  }

  vmtest::TempHome home;
  vmtest::TestState t;
  vmtest::FakeServer fake;
};

// A search carries its filters as facets in the query string and maps each hit to a record.
TEST_F(ModrinthTest, SearchSendsTheExactRequestAndMapsTheHits) {
  fake.server().Get("/v2/search", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(kSearchAnswer, "application/json");
  });
  start();
  auto answer = call(t.state, "search_modrinth", R"({"query": "fast render", "gameVersion": "1.21.4", "loader": "fabric"})");
  ASSERT_TRUE(answer) << answer.error();

  auto seen = fake.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  // The query and the facets array,
  // [["project_type:mod"],["versions:1.21.4"],["categories:fabric"]], are both percent-encoded. A
  // space becomes %20 rather than a plus, and limit and index are fixed.
  EXPECT_EQ(seen[0].path,
            "/v2/search?query=fast%20render&facets=%5B%5B%22project_type%3Amod%22%5D%2C%5B%22versions%3A1.21.4%22%5D%2C%5B%"
            "22categories%3Afabric%22%5D%5D&limit=20&index=relevance");
  EXPECT_EQ(header_lines(seen[0]), "Accept: */*\nHost: 127.0.0.1:" + std::to_string(fake.port()) +
                                       "\nUser-Agent: " + kAgent + "\n");
  // A GET with no body.
  EXPECT_EQ(seen[0].body, "");

  // Each hit becomes a record with id "modrinth_" plus project_id, title as name, downloads as
  // download_count, and source "modrinth". Counts keep only their low 32 bits, so 4294967297 (2^32
  // + 1) comes out as 1. mod_type follows the categories: fabric present gives fabric, ["library"]
  // gives mod and ["forge"] gives forge.
  EXPECT_EQ(answer->dump(),
            R"([{"id":"modrinth_AANobbMI","name":"Sodium","author":"jellysquid3",)"
            R"("description":"The fastest rendering optimization mod","download_count":60170812,)"
            R"("icon_url":"https://cdn.modrinth.com/data/AANobbMI/icon.png","source":"modrinth","mod_type":"fabric",)"
            R"("project_id":"AANobbMI","slug":"sodium"},)"
            R"({"id":"modrinth_P7dR8mSH","name":"Fabric API","author":"modmuss50","description":"Lightweight and modular API",)"
            R"("download_count":1,"icon_url":null,"source":"modrinth","mod_type":"mod","project_id":"P7dR8mSH","slug":"fabric-api"},)"
            R"({"id":"modrinth_nmDcB62a","name":"ModernFix","author":"embeddedt","description":"All-in-one mod",)"
            R"("download_count":0,"icon_url":null,"source":"modrinth","mod_type":"forge","project_id":"nmDcB62a","slug":"modernfix"}])");
}

// One parameter: a label used as the test name, the command arguments, and the exact request
// target expected.
struct AddressCase {
  const char* label;
  const char* payload;
  const char* target;
};

// Runs the fixture once for each AddressCase given below.
class SearchAddress : public ModrinthTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(SearchAddress, EncodesQueryAndFacets) {
  fake.server().Get("/v2/search", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"hits": [], "total_hits": 0})", "application/json");
  });
  start();
  auto answer = call(t.state, "search_modrinth", GetParam().payload);
  ASSERT_TRUE(answer) << answer.error();
  // An empty hits list gives an empty array.
  EXPECT_EQ(answer->dump(), "[]");
  ASSERT_EQ(fake.requests().size(), 1u);
  EXPECT_EQ(fake.requests()[0].path, GetParam().target);
}

// A null or empty filter adds no facet, leaving only the project_type one, and an empty query is
// still sent as query=. Every byte outside letters, digits and ~_.- is escaped, é as its UTF-8
// bytes %C3%A9, so the text cannot add parameters. A quote in a filter is JSON-escaped inside the
// facet first, giving %5C%22. Labels become test names, so they keep to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchAddress,
    ::testing::Values(
        AddressCase{"no_filters", R"({"query": "sodium", "gameVersion": "", "loader": null})",
                    "/v2/search?query=sodium&facets=%5B%5B%22project_type%3Amod%22%5D%5D&limit=20&index=relevance"},
        AddressCase{"empty_query", R"({"query": ""})",
                    "/v2/search?query=&facets=%5B%5B%22project_type%3Amod%22%5D%5D&limit=20&index=relevance"},
        AddressCase{"loader_only", R"({"query": "x", "loader": "fabric", "gameVersion": null})",
                    "/v2/search?query=x&facets=%5B%5B%22project_type%3Amod%22%5D%2C%5B%22categories%3Afabric%22%5D%5D"
                    "&limit=20&index=relevance"},
        AddressCase{"empty_loader_is_not_given", R"({"query": "x", "gameVersion": "1.21", "loader": ""})",
                    "/v2/search?query=x&facets=%5B%5B%22project_type%3Amod%22%5D%2C%5B%22versions%3A1.21%22%5D%5D"
                    "&limit=20&index=relevance"},
        AddressCase{"reserved_and_unicode", R"({"query": "é&limit=99/[a]~_.-"})",
                    "/v2/search?query=%C3%A9%26limit%3D99%2F%5Ba%5D~_.-&facets=%5B%5B%22project_type%3Amod%22%5D%5D"
                    "&limit=20&index=relevance"},
        AddressCase{"quote_in_filter_stays_json", R"({"query": "x", "gameVersion": "1\"2"})",
                    "/v2/search?query=x&facets=%5B%5B%22project_type%3Amod%22%5D%2C%5B%22versions%3A1%5C%222%22%5D%5D"
                    "&limit=20&index=relevance"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ModrinthTest, SearchWithAnUnhealthyServiceAnswersAnEmptyList) {
  fake.server().Get("/v2/search", [](const httplib::Request&, httplib::Response& res) {
    res.status = 503;
    res.set_content("upstream connect error", "text/plain");
  });
  start();
  // A 503 on search is not an error: the command answers an empty list and ignores the body.
  auto answer = call(t.state, "search_modrinth", R"({"query": "sodium"})");
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(answer->dump(), "[]");
}

// An error answer whose body never ends is not waited for where its body is not used; a body
// cut short stands as "Unknown error" where it is.
TEST_F(ModrinthTest, ErrorBodiesThatCannotBeReadAreNotWaitedFor) {
  // Promises 1000 bytes and sends five; per the comment above, the rest never arrives.
  vmtest::RawServer endless("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 1000\r\n\r\nshort",
                            vmtest::RawServer::After::Trickle);
  // Same headers, but the connection closes after five bytes.
  vmtest::RawServer cut_short("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 1000\r\n\r\nshort",
                              vmtest::RawServer::After::Close);
  struct Case {
    // Held by reference, so the two servers declared above must outlive the loop.
    const vmtest::RawServer& server;
    const char* command;
    std::string payload;
    bool succeeds;
    const char* text;  // the answer, or the error text
  };
  // Search ignores the unreadable body and answers []. The download and install_perf_mod report
  // fixed texts, the latter built from the slug and the game version. Only the versions call uses
  // the body, which becomes "Unknown error" before the status in brackets.
  const Case cases[] = {
      {endless, "search_modrinth", R"({"query": "sodium"})", true, "[]"},
      {endless, "download_modrinth_mod", R"({"url": ")" + endless.base() + R"(/f.jar", "filename": "f.jar"})", false,
       "Failed to download from Modrinth"},
      {endless, "install_perf_mod", R"({"slug": "sodium", "gameVersion": "1.21.4"})", false, "Mod sodium not found for 1.21.4"},
      {cut_short, "get_modrinth_versions", R"({"projectId": "abc"})", false,
       "Modrinth API error for project 'abc': Unknown error (503)"},
  };
  for (const Case& c : cases) {
    // Every path under this root reaches the raw server, which gives each request the same reply.
    t.state.settings.modrinth_api_root = c.server.base() + "/v2";
    auto start = std::chrono::steady_clock::now();
    auto answer = call(t.state, c.command, c.payload);
    // Checked before the outcome, so a slow call is reported even when the ASSERT below stops the
    // test.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.command;
    ASSERT_EQ(answer.has_value(), c.succeeds) << c.command;
    EXPECT_EQ(c.succeeds ? answer->dump() : answer.error(), c.text);
  }
  // No failing case created the data folder tree.
  EXPECT_FALSE(stdfs::exists(home.path() + "/.local"));
}

// Parameters pair a label, used as the test name, with the body the fake returns.
class SearchUnreadable : public ModrinthTest, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(SearchUnreadable, FailsWithTheDecodeText) {
  // Copied into the handler by value, so the handler owns its own body.
  std::string body = GetParam().second;
  fake.server().Get("/v2/search", [body](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/json");
  });
  start();
  auto answer = call(t.state, "search_modrinth", R"({"query": "sodium"})");
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "error decoding response body");
}

// Builds a one-hit body by literal concatenation; the caller supplies author, downloads and any
// further keys, all as a string literal.
#define HIT_WITH(extra) \
  R"({"hits": [{"project_id": "a", "slug": "b", "title": "c", "description": "d", "categories": [], )" extra "}]}"

// Each body fails as a whole: a missing author, no hits or hits that are not an array, a body that
// is not an object, a fraction, an exponent, a count of 2^63 just past the signed 64-bit range,
// text or number where the other is expected, a category that is not a string, a key given twice,
// a leading byte-order mark, or an empty body.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchUnreadable,
    ::testing::Values(
        std::pair{"missing_author", R"({"hits": [{"project_id": "a", "slug": "b", "title": "c", "description": "d",
                   "downloads": 1, "categories": []}]})"},
        std::pair{"no_hits_key", R"({"total_hits": 0})"},
        std::pair{"hits_not_array", R"({"hits": {}})"},
        std::pair{"not_an_object", "[]"},
        std::pair{"fraction", HIT_WITH(R"("author": "e", "downloads": 1.5)")},
        std::pair{"exponent", HIT_WITH(R"("author": "e", "downloads": 1e3)")},
        std::pair{"beyond_i64", HIT_WITH(R"("author": "e", "downloads": 9223372036854775808)")},
        std::pair{"downloads_text", HIT_WITH(R"("author": "e", "downloads": "12")")},
        std::pair{"author_number", HIT_WITH(R"("author": 5, "downloads": 1)")},
        std::pair{"icon_number", HIT_WITH(R"("author": "e", "downloads": 1, "icon_url": 7)")},
        std::pair{"category_number", R"({"hits": [{"project_id": "a", "slug": "b", "title": "c", "description": "d",
                   "author": "e", "downloads": 1, "categories": [1]}]})"},
        std::pair{"duplicate_key", HIT_WITH(R"("author": "e", "author": "f", "downloads": 1)")},
        std::pair{"byte_order_mark", "\xEF\xBB\xBF{\"hits\": []}"},
        std::pair{"empty_body", ""}),
    [](const auto& info) { return std::string(info.param.first); });

TEST_F(ModrinthTest, SearchKeepsNegativeAndHugeCountsToTheirLowBits) {
  fake.server().Get("/v2/search", [](const httplib::Request&, httplib::Response& res) {
    // -1 lies within the signed range accepted above; keeping its low 32 bits gives 0xFFFFFFFF,
    // which is 4294967295.
    res.set_content(HIT_WITH(R"("author": "e", "downloads": -1)"), "application/json");
  });
  start();
  auto answer = call(t.state, "search_modrinth", R"({"query": ""})");
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ((*answer)[0]["download_count"], 4294967295u);
  // Empty categories give the default mod type.
  EXPECT_EQ((*answer)[0]["mod_type"], "mod");
}

// Calls the mapping directly, with no server, on hits whose only field set is categories.
TEST(ModTypeRule, FollowsTheCategories) {
  struct Case {
    std::vector<std::string> categories;
    const char* expected;
  };
  // fabric wins over forge whatever the order, and neoforge counts as forge. Matching is
  // case-sensitive, so Fabric gives mod, and other categories or none also give mod.
  for (const Case& c : std::vector<Case>{{{"forge", "fabric"}, "fabric"},
                                         {{"neoforge"}, "forge"},
                                         {{"forge"}, "forge"},
                                         {{"Fabric"}, "mod"},
                                         {{"quilt", "optimization"}, "mod"},
                                         {{}, "mod"}})
  {
    vm::ModrinthHit hit;
    hit.categories = c.categories;
    EXPECT_EQ(vm::map_search_hits({hit}).at(0).mod_type, c.expected);
  }
}

TEST_F(ModrinthTest, SearchWithoutAServerFailsWithTheClientText) {
  start();
  // Set after start() so it overrides the fake's root; port 1 refuses the connection.
  t.state.settings.modrinth_api_root = "http://127.0.0.1:1/v2";
  auto answer = call(t.state, "search_modrinth", R"({"query": "x"})");
  ASSERT_FALSE(answer);
  // Only the host is checked, since the rest is the client library's own text.
  EXPECT_NE(answer.error().find("127.0.0.1"), std::string::npos) << answer.error();
}

// ---- versions

TEST_F(ModrinthTest, VersionsPassThroughWithTheirOwnKeysOnly) {
  // Filled after start() so the file URLs in the answer name the fake's port.
  std::string base;
  // Route strings are regular expressions for the server; this one has no special characters.
  fake.server().Get(R"(/v2/project/AANobbMI/version)", [&base](const httplib::Request&, httplib::Response& res) {
    res.set_content(versions_answer(base), "application/json");
  });
  start();
  base = fake.base();
  // Null filters leave the query string off entirely.
  auto answer = call(t.state, "get_modrinth_versions", R"({"projectId": "AANobbMI", "gameVersion": null, "loader": null})");
  ASSERT_TRUE(answer) << answer.error();
  auto seen = fake.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method + " " + seen[0].path, "GET /v2/project/AANobbMI/version");
  EXPECT_EQ(header_lines(seen[0]), "Accept: */*\nHost: 127.0.0.1:" + std::to_string(fake.port()) +
                                       "\nUser-Agent: " + kAgent + "\n");
  // Each version keeps only id, name, project_id, game_versions, loaders and files, and each file
  // only url, filename, primary and size. Files stay in their received order, with primary passed
  // through as is, and a version with no files gives an empty array.
  EXPECT_EQ(answer->dump(),
            R"([{"id":"c3e3b5Xq","name":"Sodium 0.6.0","project_id":"AANobbMI","game_versions":["1.21.4"],)"
            R"("loaders":["fabric","quilt"],"files":[)"
            R"({"url":")" + base + R"(/data/AANobbMI/sources.jar","filename":"sodium-0.6.0-sources.jar","primary":false,"size":2048},)"
            R"({"url":")" + base + R"(/data/AANobbMI/sodium.jar","filename":"sodium-fabric-0.6.0+mc1.21.4.jar","primary":true,"size":1028441}]},)"
            R"({"id":"Yp8wLY1P","name":"Sodium 0.5.11","project_id":"AANobbMI","game_versions":["1.21","1.21.1"],)"
            R"("loaders":["fabric"],"files":[]}])");
}

class VersionsAddress : public ModrinthTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(VersionsAddress, PutsTheFiltersAndTheIdInTheirPlaces) {
  // The pattern .* matches any id, so the path check sees exactly what the client sent, escapes
  // included.
  fake.server().Get(R"(/v2/project/.*)", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("[]", "application/json");
  });
  start();
  auto answer = call(t.state, "get_modrinth_versions", GetParam().payload);
  ASSERT_TRUE(answer) << answer.error();
  ASSERT_EQ(fake.requests().size(), 1u);
  EXPECT_EQ(fake.requests()[0].path, GetParam().target);
}

// Each filter is sent as a one-element JSON array, percent-encoded, with game_versions before
// loaders. Empty filters send no query at all, and the id is escaped as a single path segment.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionsAddress,
    ::testing::Values(
        AddressCase{"loader_only", R"({"projectId": "AANobbMI", "loader": "fabric"})",
                    "/v2/project/AANobbMI/version?loaders=%5B%22fabric%22%5D"},
        AddressCase{"both", R"({"projectId": "AANobbMI", "gameVersion": "1.21.4", "loader": "fabric"})",
                    "/v2/project/AANobbMI/version?game_versions=%5B%221.21.4%22%5D&loaders=%5B%22fabric%22%5D"},
        AddressCase{"empty_filters", R"({"projectId": "AANobbMI", "gameVersion": "", "loader": ""})",
                    "/v2/project/AANobbMI/version"},
        // An id from outside stays one path segment: no way up the path or into the query.
        AddressCase{"id_is_one_segment", R"({"projectId": "../search?query=x#"})",
                    "/v2/project/..%2Fsearch%3Fquery%3Dx%23/version"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ModrinthTest, VersionsErrorsNameTheProject) {
  fake.server().Get("/v2/project/abc/version", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("Not found", "text/plain");
  });
  fake.server().Get("/v2/project/nosize/version", [](const httplib::Request&, httplib::Response& res) {
    // A file without size makes the whole answer unreadable, not just that file.
    res.set_content(R"([{"id": "v", "name": "n", "project_id": "nosize", "game_versions": [], "loaders": [],
                       "files": [{"url": "u", "filename": "f.jar", "primary": true}]}])",
                    "application/json");
  });
  fake.server().Get("/v2/project/bad/version", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content(std::string("broken \xFF body"), "text/plain");
  });
  start();
  auto not_found = call(t.state, "get_modrinth_versions", R"({"projectId": "abc"})");
  ASSERT_FALSE(not_found);
  // The text names the project and gives the body, then the status in brackets.
  EXPECT_EQ(not_found.error(), "Modrinth API error for project 'abc': Not found (404)");

  auto no_size = call(t.state, "get_modrinth_versions", R"({"projectId": "nosize"})");
  ASSERT_FALSE(no_size);
  // Decode failures keep the common decode text after a project-specific prefix.
  EXPECT_EQ(no_size.error(), "Failed to parse Modrinth API response for project 'nosize': error decoding response body");

  auto bad = call(t.state, "get_modrinth_versions", R"({"projectId": "bad"})");
  ASSERT_FALSE(bad);
  // The invalid byte comes out as U+FFFD.
  EXPECT_EQ(bad.error(), "Modrinth API error for project 'bad': broken \xEF\xBF\xBD body (500)");

  t.state.settings.modrinth_api_root = "http://127.0.0.1:1/v2";
  auto offline = call(t.state, "get_modrinth_versions", R"({"projectId": "abc"})");
  ASSERT_FALSE(offline);
  const std::string prefix = "Network error when fetching Modrinth versions for project 'abc': ";
  // A fixed prefix followed by the client library's text, which must not be empty.
  ASSERT_EQ(offline.error().rfind(prefix, 0), 0u) << offline.error();
  EXPECT_GT(offline.error().size(), prefix.size());
}

TEST_F(ModrinthTest, VersionRecordsAreReadStrictly) {
  // Each is rejected: an object instead of an array, a version without files, game_versions as a
  // string, a key given twice, primary as a number, a negative size, and a size written as 1.0.
  const std::vector<std::string> bodies = {
      R"({"versions": []})",
      R"([{"id": "v", "name": "n", "project_id": "p", "game_versions": [], "loaders": []}])",
      R"([{"id": "v", "name": "n", "project_id": "p", "game_versions": "1.21", "loaders": [], "files": []}])",
      R"([{"id": "v", "name": "n", "project_id": "p", "game_versions": [], "loaders": [], "files": [],
          "name": "again"}])",
      R"([{"id": "v", "name": "n", "project_id": "p", "game_versions": [], "loaders": [],
          "files": [{"url": "u", "filename": "f", "primary": 1, "size": 1}]}])",
      R"([{"id": "v", "name": "n", "project_id": "p", "game_versions": [], "loaders": [],
          "files": [{"url": "u", "filename": "f", "primary": true, "size": -1}]}])",
      R"([{"id": "v", "name": "n", "project_id": "p", "game_versions": [], "loaders": [],
          "files": [{"url": "u", "filename": "f", "primary": true, "size": 1.0}]}])",
  };
  // Shared with the handler by reference, so call n gets bodies[n].
  size_t next = 0;
  fake.server().Get("/v2/project/p/version", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(bodies[next], "application/json");
  });
  start();
  for (; next < bodies.size(); ++next) {
    auto answer = call(t.state, "get_modrinth_versions", R"({"projectId": "p"})");
    ASSERT_FALSE(answer) << bodies[next];
    EXPECT_EQ(answer.error(), "Failed to parse Modrinth API response for project 'p': error decoding response body");
  }
}

// ---- downloads

TEST_F(ModrinthTest, DownloadStoresTheFileAndMirrorsItIntoTheGame) {
  // The content includes the bytes 0x03 and 0x04, so the byte checks below cover binary content.
  serve_file("/data/AANobbMI/sodium.jar", "PK\x03\x04 sodium");
  start();
  auto answer = call(t.state, "download_modrinth_mod",
                     R"({"url": ")" + fake.base() + R"(/data/AANobbMI/sodium.jar", "filename": "sodium-fabric-0.6.0.jar"})");
  ASSERT_TRUE(answer) << answer.error();
  // The answer is the store path, named after the given filename.
  EXPECT_EQ(*answer, store_path("sodium-fabric-0.6.0.jar"));
  EXPECT_EQ(vmtest::read_file(store_path("sodium-fabric-0.6.0.jar")), "PK\x03\x04 sodium");
  EXPECT_EQ(vmtest::read_file(game_path("sodium-fabric-0.6.0.jar")), "PK\x03\x04 sodium");
  auto seen = fake.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method + " " + seen[0].path, "GET /data/AANobbMI/sodium.jar");
  // Plain file downloads carry the same agent as API calls.
  EXPECT_EQ(header_lines(seen[0]), "Accept: */*\nHost: 127.0.0.1:" + std::to_string(fake.port()) +
                                       "\nUser-Agent: " + kAgent + "\n");
}

// A download goes to disk as it arrives and replaces the store file only once whole: a body cut
// short or over the size limit leaves the old file as it was, and nothing else in the store.
TEST_F(ModrinthTest, FailedDownloadsKeepTheOldStoreFileWhole) {
  // 3 << 20 is 3145728 bytes: over the 1 << 20 limit used below, but within the default one.
  std::string big(3 << 20, 0);
  // Fills the bytes with a varying pattern, so a truncated or shifted copy would not compare
  // equal.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 251);
  serve_file("/big.jar", big);
  // With 1000 bytes promised and 5 sent, 995 remain, which is the count in the error below.
  vmtest::RawServer cut_short("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nshort", vmtest::RawServer::After::Close);
  // Declares 2147483648 bytes and keeps sending; the default limit of 536870912 must stop it
  // within the time bound.
  vmtest::RawServer two_gb("HTTP/1.1 200 OK\r\nContent-Length: 2147483648\r\n\r\n", vmtest::RawServer::After::Flood);
  start();
  vmtest::write_file(store_path("f.jar"), "old bytes");
  auto download = [&](const std::string& url) {
    return call(t.state, "download_modrinth_mod", R"({"url": ")" + url + R"(", "filename": "f.jar"})");
  };
  // Lists the store and checks that it holds only f.jar with its old bytes, so no partial or
  // temporary file was left beside it.
  auto store_holds_only_the_old_file = [&] {
    std::vector<std::string> names;
    for (const auto& entry : stdfs::directory_iterator(home.data_dir() + "/mods")) names.push_back(entry.path().filename());
    return names == std::vector<std::string>{"f.jar"} && vmtest::read_file(store_path("f.jar")) == "old bytes";
  };

  auto cut = download(cut_short.base() + "/f.jar");
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error(), "transfer closed with 995 bytes remaining to read");
  EXPECT_TRUE(store_holds_only_the_old_file());

  auto start = std::chrono::steady_clock::now();
  auto huge = download(two_gb.base() + "/f.jar");
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error(), "response body too large: more than 536870912 bytes");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(store_holds_only_the_old_file());

  // The default client is kept here and put back after the over-limit case.
  auto default_http = t.state.http;
  // A client whose body limit of 1048576 bytes is below the 3145728-byte file.
  t.state.http = *vm::HttpClient::create({.max_body_bytes = 1 << 20});
  auto over = download(fake.base() + "/big.jar");
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), "response body too large: more than 1048576 bytes");
  EXPECT_TRUE(store_holds_only_the_old_file());

  // With the default client restored, the same file downloads whole, so the earlier failure came
  // from the limit and not from the file.
  t.state.http = default_http;
  auto whole = download(fake.base() + "/big.jar");
  ASSERT_TRUE(whole) << whole.error();
  EXPECT_TRUE(vmtest::read_file(store_path("f.jar")) == big);
  EXPECT_TRUE(vmtest::read_file(game_path("f.jar")) == big);
}

TEST_F(ModrinthTest, DownloadReplacesTheStoreCopyButNeverTheGameCopy) {
  serve_file("/f.jar", "new");
  start();
  vmtest::write_file(store_path("f.jar"), "old store copy, longer than the new one");
  // An empty game copy still counts as present and must be left as it is.
  vmtest::write_file(game_path("f.jar"), "");
  auto answer = call(t.state, "download_modrinth_mod", R"({"url": ")" + fake.base() + R"(/f.jar", "filename": "f.jar"})");
  ASSERT_TRUE(answer) << answer.error();
  // The old store content was longer; reading exactly "new" shows no old tail remains.
  EXPECT_EQ(vmtest::read_file(store_path("f.jar")), "new");
  EXPECT_EQ(vmtest::read_file(game_path("f.jar")), "");
}

TEST_F(ModrinthTest, DownloadRefusesNamesThatAreNotPlainAndWritesNothing) {
  serve_file("/f.jar", "bytes");
  start();
  // A NUL byte would cut the path short at every system call and store "f.jar".
  for (const std::string& name : {"../f.jar"s, "a/b.jar"s, "."s, ".."s, "/"s, "f.jar\0.txt"s}) {
    // Built as a JSON value so the NUL in the last name, kept there by the s suffix, reaches the
    // command as an escape.
    vm::json::Json payload = {{"url", fake.base() + "/f.jar"}, {"filename", name}};
    auto answer = call(t.state, "download_modrinth_mod", payload.dump());
    ASSERT_FALSE(answer) << name;
    EXPECT_EQ(answer.error(), "Invalid mod filename") << name;
  }
  // The check on the names happens before any folder is made.
  EXPECT_FALSE(stdfs::exists(home.path() + "/.local"));
  EXPECT_FALSE(stdfs::exists(home.path() + "/.minecraft"));
  EXPECT_FALSE(stdfs::exists(home.path() + "/f.jar"));
}

TEST_F(ModrinthTest, DownloadFailuresLeaveNothingOnDisk) {
  fake.server().Get("/missing.jar", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("gone", "text/plain");
  });
  // Redirects to a file: address, which must be refused just like a direct one.
  fake.server().Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("file:///etc/hostname");
  });
  start();
  auto missing = call(t.state, "download_modrinth_mod", R"({"url": ")" + fake.base() + R"(/missing.jar", "filename": "m.jar"})");
  ASSERT_FALSE(missing);
  // A 404 gives a fixed text; the body "gone" is not included.
  EXPECT_EQ(missing.error(), "Failed to download from Modrinth");

  // Only http and https are fetched, redirects included; the client's own text is passed on.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"file:///etc/hostname", "Protocol \"file\" not supported or disabled in libcurl"},
      {"ftp://127.0.0.1/m.jar", "Protocol \"ftp\" not supported or disabled in libcurl"},
      {fake.base() + "/to-file", "Protocol \"file\" not supported or disabled in libcurl"},
      {"not an address", "URL using bad/illegal format or missing URL"},
  };
  for (const auto& [url, text] : refused) {
    vm::json::Json payload = {{"url", url}, {"filename", "m.jar"}};
    auto answer = call(t.state, "download_modrinth_mod", payload.dump());
    ASSERT_FALSE(answer) << url;
    EXPECT_EQ(answer.error(), text) << url;
  }
  EXPECT_FALSE(stdfs::exists(home.path() + "/.local"));
  EXPECT_FALSE(stdfs::exists(home.path() + "/.minecraft"));
}

TEST_F(ModrinthTest, StoreAndCopyFailuresGiveTheFileSystemText) {
  serve_file("/f.jar", "bytes");
  start();
  const std::string payload = R"({"url": ")" + fake.base() + R"(/f.jar", "filename": "f.jar"})";

  // A plain file where the program's data folder should be: the store cannot be made.
  vmtest::write_file(home.data_dir(), "not a folder");
  auto blocked = call(t.state, "download_modrinth_mod", payload);
  ASSERT_FALSE(blocked);
  // The operating system's text for the failure is passed through unchanged.
  EXPECT_EQ(blocked.error(), "Not a directory (os error 20)");
  // Removing the blocking file lets the store be made on the next call.
  stdfs::remove(home.data_dir());

  // A plain file where the game folder should be: the store keeps the new file.
  vmtest::write_file(home.path() + "/.minecraft", "not a folder");
  // The store is written before the game copy, so this failure comes after the new file is already
  // stored.
  auto no_game = call(t.state, "download_modrinth_mod", payload);
  ASSERT_FALSE(no_game);
  EXPECT_EQ(no_game.error(), "Not a directory (os error 20)");
  EXPECT_EQ(vmtest::read_file(store_path("f.jar")), "bytes");
}

TEST_F(ModrinthTest, StoredPathReplacesBytesThatAreNotUtf8) {
  serve_file("/f.jar", "bytes");
  start();
  // A data folder name holding the byte 0xFF, which is not valid UTF-8.
  const std::string data_home = home.path() + "/data\xFF";
  // The data folder follows XDG_DATA_HOME, with the program's own folder and mods beneath it.
  setenv("XDG_DATA_HOME", data_home.c_str(), 1);
  auto answer = call(t.state, "download_modrinth_mod", R"({"url": ")" + fake.base() + R"(/f.jar", "filename": "f.jar"})");
  // Unset before the asserts, since a failing ASSERT returns at once and would leave it set for
  // later tests.
  unsetenv("XDG_DATA_HOME");
  ASSERT_TRUE(answer) << answer.error();
  // The returned path has U+FFFD in place of 0xFF, while the file itself sits at the raw-byte
  // path.
  EXPECT_EQ(*answer, home.path() + "/data\xEF\xBF\xBD/Velmorinth/mods/f.jar");
  EXPECT_EQ(vmtest::read_file(data_home + "/Velmorinth/mods/f.jar"), "bytes");
}

// Takes about ten seconds: the shared client's total time-out also bounds a download's body.
TEST_F(ModrinthTest, SlowDownloadEndsAtTheTotalTimeOut) {
  fake.server().Get("/slow.jar", [](const httplib::Request&, httplib::Response& res) {
    // Sent in chunks, one byte every 100 ms for 150 bytes, about 15 seconds in all, which is
    // longer than the total time-out.
    res.set_chunked_content_provider("application/java-archive", [](size_t, httplib::DataSink& sink) {
      for (int i = 0; i < 150; ++i) {
        // Once the client gives up, the sink stops taking writes, and returning false ends the
        // provider.
        if (!sink.is_writable() || !sink.write("x", 1)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      sink.done();
      return true;
    });
  });
  start();
  auto answer = call(t.state, "download_modrinth_mod", R"({"url": ")" + fake.base() + R"(/slow.jar", "filename": "slow.jar"})");
  ASSERT_FALSE(answer);
  // Only the phrase "timed out" is checked, as the rest is the client library's text.
  EXPECT_NE(answer.error().find("timed out"), std::string::npos) << answer.error();
  // The partial body leaves no store file behind.
  EXPECT_FALSE(stdfs::exists(store_path("slow.jar")));
}

}  // namespace

