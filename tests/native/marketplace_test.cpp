// Marketplace client and plain file downloads against a fake backend on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>

#include "support/support.hpp"

namespace {

using vmtest::call;
using vmtest::header_lines;
namespace stdfs = std::filesystem;

// The list body the fake returns. The first record carries keys the client drops and the largest
// 32-bit count, 4294967295. The second has an escaped quote, non-ASCII text and a null thumbnail.
// The third leaves thumbnail_url out entirely.
const char* kListAnswer = R"({
  "mods": [
    {"id": "m-42", "name": "Better Sky", "author": "nora", "description": "Softer sunsets and brighter stars.",
     "mod_type": "jar", "download_count": 4294967295, "thumbnail_url": "https://img.example.org/m-42.png",
     "created_at": "2026-11-02T10:00:00Z", "status": "approved", "tags": ["visual"]},
    {"id": "m-7", "name": "Cosy Keys", "author": "Pål", "description": "Key binds \"as they should be\".",
     "mod_type": "config", "download_count": 0, "thumbnail_url": null},
    {"id": "m-8", "name": "Quiet Mobs", "author": "ren", "description": "", "mod_type": "jar", "download_count": 12}
  ],
  "total": 3, "page": 1
})";

// Fixture shared by every marketplace test: a temporary home for files the commands write, the
// command state whose settings the commands read, and the fake HTTP backend. Each test registers
// its routes on fake.server() first and then calls start() once, because the marketplace root is
// built from fake.base() only after the fake is running.
class MarketplaceTest : public ::testing::Test {
 protected:
  // Limiting each connection to a single request lets the fake's worker threads finish right after
  // the last call, instead of idling on a connection kept open for more.
  MarketplaceTest() { fake.server().set_keep_alive_max_count(1); }
  // Starts the fake, then points the marketplace root at its /api prefix. Routes added to the
  // server after this are not part of the setup any test here relies on.
  void start() {
    fake.start();
    t.state.settings.marketplace_root = fake.base() + "/api";
  }
  // The Host header line the fake records, with the port chosen at start. Tests append it when
  // they compare the full header set of a request.
  std::string host() const { return "Host: 127.0.0.1:" + std::to_string(fake.port()) + "\n"; }
  // Where a downloaded file lands in the program's own store, under the temporary data folder.
  std::string store_path(const std::string& name) const { return home.data_dir() + "/mods/" + name; }
  // Where the copy for the game lands, under .minecraft/mods in the temporary home.
  std::string game_path(const std::string& name) const { return home.path() + "/.minecraft/mods/" + name; }
  // True only if neither .local nor .minecraft exists in the temporary home, so a failed command
  // that created either folder tree makes it false.
  bool wrote_nothing() const {
    return !stdfs::exists(home.path() + "/.local") && !stdfs::exists(home.path() + "/.minecraft");
  }

  // Declared first, so it is destroyed last, after the fake and the state, because members are
  // destroyed in reverse order of declaration.
  vmtest::TempHome home;
  vmtest::TestState t;
  vmtest::FakeServer fake;
};

// ---- list

TEST_F(MarketplaceTest, ListSendsAPlainGetAndPassesTheModsThrough) {
  // Routes are registered before start(); the handler answers every GET on this path with the same
  // body.
  fake.server().Get("/api/mods", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(kListAnswer, "application/json");
  });
  start();
  auto answer = call(t.state, "get_marketplace_mods");
  ASSERT_TRUE(answer) << answer.error();
  auto seen = fake.requests();
  ASSERT_EQ(seen.size(), 1u);
  // The request line is compared as method plus path, so any added query string would fail here.
  EXPECT_EQ(seen[0].method + " " + seen[0].path, "GET /api/mods");
  // No user agent and no header of our own beyond Accept.
  EXPECT_EQ(header_lines(seen[0]), "Accept: */*\n" + host());
  // The answer is the bare array, not the wrapper object. Keys outside the record are dropped, a
  // missing thumbnail_url becomes null, and keys come out in one fixed order rather than the order
  // received.
  EXPECT_EQ(answer->dump(),
            R"([{"id":"m-42","name":"Better Sky","author":"nora","description":"Softer sunsets and brighter stars.",)"
            R"("mod_type":"jar","download_count":4294967295,"thumbnail_url":"https://img.example.org/m-42.png"},)"
            R"({"id":"m-7","name":"Cosy Keys","author":"Pål","description":"Key binds \"as they should be\".",)"
            R"("mod_type":"config","download_count":0,"thumbnail_url":null},)"
            R"({"id":"m-8","name":"Quiet Mobs","author":"ren","description":"","mod_type":"jar","download_count":12,)"
            R"("thumbnail_url":null}])");
}

// Builds a one-record list body by literal concatenation, so fields must be a string literal. It
// supplies the four text keys and closes the record, the array and the object.
#define MOD_WITH(fields) R"({"mods": [{"id": "a", "name": "b", "author": "c", "description": "d", )" fields "}]}"

TEST_F(MarketplaceTest, ListRecordsAreReadStrictly) {
  // Only an empty mods array is accepted. Counts must be whole and within 0..4294967295, so
  // 4294967296, -1, 1.5, 1e3 and "3" all fail, as do a number for mod_type or thumbnail_url, a key
  // given twice, and text that is not JSON.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", R"({"mods": []})"},
      {"no mods key", R"({"items": []})"},
      {"mods not an array", R"({"mods": {}})"},
      {"bare array", "[]"},
      {"missing count", MOD_WITH(R"("mod_type": "jar")")},
      {"negative count", MOD_WITH(R"("mod_type": "jar", "download_count": -1)")},
      {"count over 32 bits", MOD_WITH(R"("mod_type": "jar", "download_count": 4294967296)")},
      {"fraction", MOD_WITH(R"("mod_type": "jar", "download_count": 1.5)")},
      {"exponent", MOD_WITH(R"("mod_type": "jar", "download_count": 1e3)")},
      {"count as text", MOD_WITH(R"("mod_type": "jar", "download_count": "3")")},
      {"type as number", MOD_WITH(R"("mod_type": 1, "download_count": 3)")},
      {"thumbnail as number", MOD_WITH(R"("mod_type": "jar", "download_count": 3, "thumbnail_url": 5)")},
      {"duplicate key", MOD_WITH(R"("mod_type": "jar", "download_count": 3, "mod_type": "config")")},
      {"not json", "<html>maintenance</html>"},
  };
  // next is shared with the handler by reference, so call n is answered with cases[n].second. The
  // loop advances it only after each call returns.
  size_t next = 0;
  fake.server().Get("/api/mods", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(cases[next].second, "application/json");
  });
  start();
  for (; next < cases.size(); ++next) {
    auto answer = call(t.state, "get_marketplace_mods");
    // Case 0 is the only shape that decodes; an empty mods array maps to an empty answer.
    if (next == 0) {
      ASSERT_TRUE(answer) << answer.error();
      EXPECT_EQ(answer->dump(), "[]");
    } else {
      // Each rejected shape must fail rather than yield a partial list; the label names the case
      // on failure.
      ASSERT_FALSE(answer) << cases[next].first;
      // Every rejection gives the same decode text, so the error does not say which key was wrong.
      EXPECT_EQ(answer.error(), "error decoding response body") << cases[next].first;
    }
  }
}

TEST_F(MarketplaceTest, ListErrorsCarryStatusAndBody) {
  // status and body are read by reference inside the handler, so each call sees the values set
  // just before it.
  int status = 500;
  std::string body;
  fake.server().Get("/api/mods", [&](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    res.set_content(body, "text/plain");
  });
  start();
  auto empty = call(t.state, "get_marketplace_mods");
  // A 500 with an empty body still gives the status in brackets and a colon and space with nothing
  // after.
  EXPECT_EQ(empty.error(), "Failed to fetch marketplace mods (500): ");
  status = 503;
  // 0xFF is not valid UTF-8; the error text carries it as U+FFFD, the bytes EF BF BD.
  body = "backend is \xFF down";
  auto down = call(t.state, "get_marketplace_mods");
  EXPECT_EQ(down.error(), "Failed to fetch marketplace mods (503): backend is \xEF\xBF\xBD down");
  // Port 1 on the loopback address refuses the connection, so the error is the client library's
  // own connect text.
  t.state.settings.marketplace_root = "http://127.0.0.1:1/api";
  auto offline = call(t.state, "get_marketplace_mods");
  // rfind with position 0 can only match at the start, so this checks a prefix and lets the rest
  // of the text vary.
  EXPECT_EQ(offline.error().rfind("Failed to connect to 127.0.0.1 port 1", 0), 0u) << offline.error();
}

// ---- download_marketplace_mod

TEST_F(MarketplaceTest, DownloadPostsTheIdThenFetchesTheGivenAddress) {
  // base is filled after start(), since the answer must name the fake's own port. The handler
  // reads it by reference at request time.
  std::string base;
  fake.server().Post("/api/mods/download", [&base](const httplib::Request&, httplib::Response& res) {
    // The address carries a query with an encoded slash, to show it is fetched exactly as written,
    // without decoding or encoding it again.
    res.set_content(R"({"download_url": ")" + base + R"(/files/m-42/better-sky-1.2.jar?sig=a%2Fb&exp=1",
                       "filename": "better-sky-1.2.jar", "expires_in": 300})",
                    "application/json");
  });
  fake.server().Get("/files/m-42/better-sky-1.2.jar", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("PK sky", "application/java-archive");
  });
  start();
  base = fake.base();
  // The command takes modId and sends it as mod_id, as the body check below shows.
  auto answer = call(t.state, "download_marketplace_mod", R"({"modId": "m-42"})");
  ASSERT_TRUE(answer) << answer.error();
  // The answer is the store path; the store copy and the game copy both hold the served bytes.
  EXPECT_EQ(*answer, store_path("better-sky-1.2.jar"));
  EXPECT_EQ(vmtest::read_file(store_path("better-sky-1.2.jar")), "PK sky");
  EXPECT_EQ(vmtest::read_file(game_path("better-sky-1.2.jar")), "PK sky");

  auto seen = fake.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method + " " + seen[0].path, "POST /api/mods/download");
  EXPECT_EQ(seen[0].body, R"({"mod_id":"m-42"})");
  // Content-Length 17 is the byte length of {"mod_id":"m-42"}: two braces, 8 for "mod_id" with
  // quotes, 1 for the colon and 6 for "m-42".
  EXPECT_EQ(header_lines(seen[0]), "Accept: */*\nContent-Length: 17\nContent-Type: application/json\n" + host());
  // The address is used exactly as received.
  EXPECT_EQ(seen[1].method + " " + seen[1].path, "GET /files/m-42/better-sky-1.2.jar?sig=a%2Fb&exp=1");
  // The file fetch is a plain GET with no body headers and, like the list call, no user agent.
  EXPECT_EQ(header_lines(seen[1]), "Accept: */*\n" + host());
}

TEST_F(MarketplaceTest, DownloadAnswersAreReadByKey) {
  struct Case {
    std::string answer;
    // Filled after start() because each download_url needs the fake's base. The handler reads it
    // by reference, case by case.
    std::string stored;  // the name it is stored under; empty when it fails
    std::string error;
  };
  std::vector<Case> cases;
  size_t next = 0;
  fake.server().Post("/api/mods/download", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(cases[next].answer, "application/json");
  });
  fake.server().Get("/file", [](const httplib::Request&, httplib::Response& res) { res.set_content("jar", "application/octet-stream"); });
  start();
  // The address already has its quotes, so it can be spliced straight into the JSON text as a
  // string value.
  const std::string url = "\"" + fake.base() + "/file\"";
  // A missing, null or non-string filename falls back to mod.jar, and a name with a space is kept.
  // A download_url that is not a string, is absent, or sits in a body that is not an object gives
  // the no-URL text. Names that are .., hold a slash or hold a NUL are refused, and text that is
  // not JSON gives the decode text.
  cases = {
      {"{\"download_url\": " + url + "}", "mod.jar", ""},
      {"{\"download_url\": " + url + ", \"filename\": null}", "mod.jar", ""},
      {"{\"download_url\": " + url + ", \"filename\": 7}", "mod.jar", ""},
      {"{\"download_url\": " + url + ", \"filename\": \"Cosy Keys.zip\"}", "Cosy Keys.zip", ""},
      {"{\"download_url\": 5, \"filename\": \"x.jar\"}", "", "No download URL in response"},
      {"{\"url\": " + url + "}", "", "No download URL in response"},
      {url, "", "No download URL in response"},
      {"[" + url + "]", "", "No download URL in response"},
      {"{\"download_url\": " + url + ", \"filename\": \"..\"}", "", "Invalid mod filename"},
      {"{\"download_url\": " + url + ", \"filename\": \"../../.bashrc\"}", "", "Invalid mod filename"},
      {"{\"download_url\": " + url + ", \"filename\": \"evil.jar\\u0000.txt\"}", "", "Invalid mod filename"},
      {"not json", "", "error decoding response body"},
      {"", "", "error decoding response body"},
  };
  for (; next < cases.size(); ++next) {
    const Case& c = cases[next];
    auto answer = call(t.state, "download_marketplace_mod", R"({"modId": "m-1"})");
    // An empty stored name marks a case that must fail.
    if (!c.stored.empty()) {
      ASSERT_TRUE(answer) << c.answer << ": " << answer.error();
      EXPECT_EQ(*answer, store_path(c.stored));
      EXPECT_EQ(vmtest::read_file(store_path(c.stored)), "jar");
    } else {
      ASSERT_FALSE(answer) << c.answer;
      EXPECT_EQ(answer.error(), c.error) << c.answer;
    }
  }
  // Neither refused name left a file. The relative path did not reach the home, and the NUL did
  // not cut the name short to evil.jar.
  EXPECT_FALSE(stdfs::exists(home.path() + "/.bashrc"));
  EXPECT_FALSE(stdfs::exists(store_path("evil.jar")));
}

TEST_F(MarketplaceTest, DownloadFailuresNameTheirStep) {
  std::string base;
  std::string download_url;
  // first_status and download_url are read by reference, so each call below sets the step it
  // exercises before it runs.
  int first_status = 200;
  fake.server().Post("/api/mods/download", [&](const httplib::Request&, httplib::Response& res) {
    res.status = first_status;
    if (first_status == 200)
      res.set_content(R"({"download_url": ")" + download_url + R"(", "filename": "m.jar"})", "application/json");
    else
      res.set_content(R"({"error":"Mod not found"})", "application/json");
  });
  fake.server().Get("/missing.jar", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("no such file", "text/plain");
  });
  start();
  base = fake.base();

  // A non-2xx from the POST gives "Download failed: " followed by the body exactly as received.
  first_status = 404;
  EXPECT_EQ(call(t.state, "download_marketplace_mod", R"({"modId": "nope"})").error(),
            R"(Download failed: {"error":"Mod not found"})");
  first_status = 200;
  // A 404 on the file itself gives a fixed text, with no status and no body.
  download_url = base + "/missing.jar";
  EXPECT_EQ(call(t.state, "download_marketplace_mod", R"({"modId": "m"})").error(), "Failed to download mod file");
  // A file: address from the backend is refused by the client library, and its own text becomes
  // the error.
  download_url = "file:///etc/hostname";
  EXPECT_EQ(call(t.state, "download_marketplace_mod", R"({"modId": "m"})").error(),
            "Protocol \"file\" not supported or disabled in libcurl");
  // None of the three failures created the store or game folder.
  EXPECT_TRUE(wrote_nothing());
}

TEST_F(MarketplaceTest, DownloadReplacesTheStoreCopyAndKeepsTheGameCopy) {
  std::string base;
  fake.server().Post("/api/mods/download", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"download_url": ")" + base + R"(/f", "filename": "sky.jar"})", "application/json");
  });
  fake.server().Get("/f", [](const httplib::Request&, httplib::Response& res) { res.set_content("v2", "application/java-archive"); });
  start();
  base = fake.base();
  // Both copies exist before the call, each with different content, so the check can tell which
  // one was touched.
  vmtest::write_file(store_path("sky.jar"), "v1 in the store");
  vmtest::write_file(game_path("sky.jar"), "v1 the player kept");
  auto answer = call(t.state, "download_marketplace_mod", R"({"modId": "m-42"})");
  ASSERT_TRUE(answer) << answer.error();
  // The store copy is replaced with the new bytes.
  EXPECT_EQ(vmtest::read_file(store_path("sky.jar")), "v2");
  // An existing game copy is left as the player had it.
  EXPECT_EQ(vmtest::read_file(game_path("sky.jar")), "v1 the player kept");
}

// ---- publish_mod

TEST_F(MarketplaceTest, PublishSendsTheDescriptionWithSortedKeys) {
  // A 201 counts as success, not only a 200.
  fake.server().Post("/api/mods/publish", [](const httplib::Request&, httplib::Response& res) {
    res.status = 201;
    res.set_content(R"({"message": "Thanks! Better Sky is in the review queue.", "id": "m-43"})", "application/json");
  });
  start();
  // filePath is given but is not sent. An empty author is still sent as a key.
  vm::json::Json payload = {{"filePath", home.path() + "/better-sky.jar"}, {"name", "Better Sky"},
                            {"description", "Line one\nSays \"hi\" — é"}, {"modType", "jar"}, {"author", ""}};
  auto answer = call(t.state, "publish_mod", payload.dump());
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(*answer, "Thanks! Better Sky is in the review queue.");
  auto seen = fake.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method + " " + seen[0].path, "POST /api/mods/publish");
  // Keys come out sorted alphabetically, modType is renamed mod_type and filePath is left out. The
  // newline and quotes are escaped, while é and the dash go as raw UTF-8.
  const std::string body = R"({"author":"","description":"Line one\nSays \"hi\" — é","mod_type":"jar","name":"Better Sky"})";
  EXPECT_EQ(seen[0].body, body);
  // body.size() counts bytes, so é adds two and the dash three to the Content-Length.
  EXPECT_EQ(header_lines(seen[0]), "Accept: */*\nContent-Length: " + std::to_string(body.size()) +
                                       "\nContent-Type: application/json\n" + host());
}

TEST_F(MarketplaceTest, PublishAnswersAreReadByKey) {
  // Only a string message is passed on. Any other JSON, even a bare boolean or a string, gives the
  // fixed "Submitted for review". An empty or truncated body fails to decode.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"message": "Queued"})", "Queued"},
      {R"({"message": 5})", "Submitted for review"},
      {R"({})", "Submitted for review"},
      {"true", "Submitted for review"},
      {R"("Queued")", "Submitted for review"},
      {"", "error decoding response body"},
      {"{\"message\": ", "error decoding response body"},
  };
  // Shared with the handler by reference, so call n gets cases[n].first as its body.
  size_t next = 0;
  fake.server().Post("/api/mods/publish", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(cases[next].first, "application/json");
  });
  start();
  const char* payload = R"({"filePath": "/nowhere/x.jar", "name": "n", "description": "d", "modType": "config", "author": "a"})";
  for (; next < cases.size(); ++next) {
    auto answer = call(t.state, "publish_mod", payload);
    // Success answers and errors are compared against the same expected text.
    EXPECT_EQ(answer ? answer->get<std::string>() : answer.error(), cases[next].second) << cases[next].first;
  }
}

TEST_F(MarketplaceTest, PublishRefusalsAndMissingKeys) {
  fake.server().Post("/api/mods/publish", [](const httplib::Request&, httplib::Response& res) {
    res.status = 422;
    res.set_content("name is required", "text/plain");
  });
  start();
  // An empty name is not checked locally. The request goes out, and the server's 422 body follows
  // "Failed to submit mod: ".
  auto refused = call(t.state, "publish_mod",
                      R"({"filePath": "x", "name": "", "description": "d", "modType": "jar", "author": "a"})");
  EXPECT_EQ(refused.error(), "Failed to submit mod: name is required");
  // Missing keys are refused while the arguments are read, and the text names the key.
  auto no_file = call(t.state, "publish_mod", R"({"name": "n", "description": "d", "modType": "jar", "author": "a"})");
  EXPECT_EQ(no_file.error(),
            "invalid args `filePath` for command `publish_mod`: command publish_mod missing required key filePath");
  auto no_author = call(t.state, "publish_mod", R"({"filePath": "x", "name": "n", "description": "d", "modType": "jar"})");
  EXPECT_EQ(no_author.error(),
            "invalid args `author` for command `publish_mod`: command publish_mod missing required key author");
  // Only the refused submission reached the server; the two calls with missing keys sent nothing.
  EXPECT_EQ(fake.requests().size(), 1u);
}

// ---- download_mod

TEST_F(MarketplaceTest, DownloadModFetchesTheAddressUnchanged) {
  // The route is written with a plain space, while the recorded request below still shows %20, so
  // the address was sent as given.
  fake.server().Get("/raw/quiet mobs.jar", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("quiet", "application/java-archive");
  });
  fake.server().Get("/gone.jar", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
  start();
  // The filename, not the last part of the address, decides where the file is stored.
  auto answer = call(t.state, "download_mod", R"({"url": ")" + fake.base() + R"(/raw/quiet%20mobs.jar", "filename": "quiet.jar"})");
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(*answer, store_path("quiet.jar"));
  // The file is also copied into the game folder.
  EXPECT_EQ(vmtest::read_file(game_path("quiet.jar")), "quiet");
  auto seen = fake.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method + " " + seen[0].path, "GET /raw/quiet%20mobs.jar");
  EXPECT_EQ(header_lines(seen[0]), "Accept: */*\n" + host());
}

TEST_F(MarketplaceTest, DownloadModFailuresWriteNothing) {
  fake.server().Get("/gone.jar", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
  fake.server().Get("/ok.jar", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "application/java-archive"); });
  start();
  // Each tuple holds an address, a filename and the expected error: a 404, an unparsable address
  // and an ftp address, then three names refused even though ok.jar would download.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {fake.base() + "/gone.jar", "g.jar", "Failed to download mod"},
      {"not an address", "g.jar", "URL using bad/illegal format or missing URL"},
      {"ftp://127.0.0.1/g.jar", "g.jar", "Protocol \"ftp\" not supported or disabled in libcurl"},
      {fake.base() + "/ok.jar", "..", "Invalid mod filename"},
      {fake.base() + "/ok.jar", "mods/g.jar", "Invalid mod filename"},
      {fake.base() + "/ok.jar", std::string("g.jar\0.txt", 10), "Invalid mod filename"},
  };
  for (const auto& [url, name, text] : cases) {
    // Built as a JSON value and dumped rather than spliced as text, so the NUL that the
    // length-taking string constructor kept in the last name survives into the arguments.
    vm::json::Json payload = {{"url", url}, {"filename", name}};
    auto answer = call(t.state, "download_mod", payload.dump());
    ASSERT_FALSE(answer) << url;
    EXPECT_EQ(answer.error(), text) << url;
  }
  // No failure created the store or the game folder.
  EXPECT_TRUE(wrote_nothing());
}

// ---- answers outside 2xx whose body cannot be read

// A body cut short stands as "Unknown error" where the text carries the body; where it does not,
// a body that never ends is not waited for.
TEST_F(MarketplaceTest, ErrorBodiesThatCannotBeReadAreNotWaitedFor) {
  // Promises 1000 body bytes, sends five, then closes.
  vmtest::RawServer cut_short("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 1000\r\n\r\nshort",
                              vmtest::RawServer::After::Close);
  // Same start, but per the comment above this body never ends.
  vmtest::RawServer endless("HTTP/1.1 404 Not Found\r\nContent-Length: 1000\r\n\r\nshort",
                            vmtest::RawServer::After::Trickle);
  // The address the backend hands out points at the endless server, so the file fetch gets its
  // 404.
  fake.server().Post("/api/mods/download", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"download_url": ")" + endless.base() + R"(/m.jar", "filename": "m.jar"})", "application/json");
  });
  start();
  const std::string publish = R"({"filePath": "/x.jar", "name": "n", "description": "d", "modType": "jar", "author": "a"})";
  struct Case {
    std::string root;
    const char* command;
    std::string payload;
    const char* text;
  };
  // The first three use the cut-short server as the root, so each command gets the same 503
  // whatever path it asks for. Their texts include the body, which comes out as "Unknown error".
  // The last two fetch the endless 404 file, and their texts carry no body.
  const Case cases[] = {
      {cut_short.base(), "get_marketplace_mods", "{}", "Failed to fetch marketplace mods (503): Unknown error"},
      {cut_short.base(), "download_marketplace_mod", R"({"modId": "m"})", "Download failed: Unknown error"},
      {cut_short.base(), "publish_mod", publish, "Failed to submit mod: Unknown error"},
      {fake.base() + "/api", "download_marketplace_mod", R"({"modId": "m"})", "Failed to download mod file"},
      {fake.base() + "/api", "download_mod", R"({"url": ")" + endless.base() + R"(/m.jar", "filename": "m.jar"})",
       "Failed to download mod"},
  };
  for (const Case& c : cases) {
    // The root is set for each case; the last two go back to the fake's /api.
    t.state.settings.marketplace_root = c.root;
    // This local start is a time point and hides the fixture's start() inside the loop.
    auto start = std::chrono::steady_clock::now();
    auto answer = call(t.state, c.command, c.payload);
    ASSERT_FALSE(answer) << c.command;
    EXPECT_EQ(answer.error(), c.text);
    // Five seconds bounds each call, so a client that kept reading the endless body would fail
    // here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.command;
  }
  EXPECT_TRUE(wrote_nothing());
}

}  // namespace
