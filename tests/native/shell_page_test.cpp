// The embedded page: every built file served byte-identical with its type; the open operation's
// address rule and program list; start-up without a display.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/app_config.hpp"
#include "shell/gui/page_assets.hpp"
#include "shell/gui/services/shell_open.hpp"
#include "support/support.hpp"

namespace {

namespace fs = std::filesystem;

TEST(EmbeddedPage, ServesEveryBuiltFileByteIdenticalWithItsType) {
  // The built page directory comes from VELMORINTH_UI_DIST, and the test is skipped when that
  // directory is absent.
  fs::path dist = VELMORINTH_UI_DIST;
  if (!fs::is_directory(dist)) GTEST_SKIP() << "no built page at " << dist;
  auto assets = vm::embedded_page_assets();
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    // The relative path gets a leading slash and forward separators, matching request paths. For
    // example, "assets/index-x.js" becomes "/assets/index-x.js".
    std::string rel = "/" + fs::relative(entry.path(), dist).generic_string();
    vm::PageResponse r = vm::serve_page_path(assets, rel);
    ASSERT_EQ(r.status, 200) << rel;
    EXPECT_TRUE(r.body == vmtest::read_file(entry.path().string())) << rel << " differs";
    EXPECT_EQ(r.mime, vm::mime_type_for(rel));
  }
  // Each built file was found among the assets. Equal counts therefore also mean that nothing
  // beyond the built files is embedded.
  EXPECT_EQ(files, assets.size());
  // The root path is served as index.html; the query and fragment play no part in the lookup.
  auto root = vm::serve_page_path(assets, "/?x=1#top");
  EXPECT_EQ(root.status, 200);
  EXPECT_EQ(root.mime, "text/html");
  EXPECT_EQ(root.body, vmtest::read_file((dist / "index.html").string()));
}

TEST(EmbeddedPage, UnknownPathIsNotFound) {
  auto r = vm::serve_page_path(vm::embedded_page_assets(), "/assets/nope.js");
  EXPECT_EQ(r.status, 404);
  // A parent segment is not resolved against the asset table, so "/../index.html" is not found
  // even though "/index.html" exists.
  EXPECT_EQ(vm::serve_page_path(vm::embedded_page_assets(), "/../index.html").status, 404);
}

TEST(EmbeddedPage, RequestPathIsPercentDecoded) {
  auto assets = vm::embedded_page_assets();
  // Percent escapes are decoded before the lookup: "%69" is "i" and "%2E" is ".".
  EXPECT_EQ(vm::serve_page_path(assets, "/%69ndex%2Ehtml").status, 200);
  // An invalid escape such as "%zz" is left as written, and the not-found text echoes it.
  EXPECT_EQ(vm::serve_page_path(assets, "/index.html%zz").body, "not found: /index.html%zz");
  // "%00" decodes to a real NUL byte. The expected text is therefore built with an explicit
  // length: "not found: /index.html" is 22 characters, plus the NUL, makes 23.
  EXPECT_EQ(vm::serve_page_path(assets, "/index.html%00").body, std::string("not found: /index.html\0", 23));
}

TEST(EmbeddedPage, MimeTypes) {
  // The type follows the file's extension regardless of case (".SVG"). A dot in a directory name
  // ("/dir.d/file") does not count as an extension.
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html"},         {"/assets/index-a_b-C.js", "text/javascript"},
      {"/assets/index-x.css", "text/css"},  {"/velmorinth-preset.png", "image/png"},
      {"/icon.SVG", "image/svg+xml"},       {"/f.woff2", "font/woff2"},
      {"/data.json", "application/json"},   {"/no-extension", "application/octet-stream"},
      {"/dir.d/file", "application/octet-stream"},
  };
  for (const auto& [path, mime] : cases) EXPECT_EQ(vm::mime_type_for(path), mime) << path;
}

TEST(EmbeddedPage, CorruptStreamIsAnError) {
  static const unsigned char junk[] = {0xff, 0xff, 0xff, 0xff};
  // brotli_decompress reports an undecodable stream as an empty result, not as an exception.
  EXPECT_FALSE(vm::brotli_decompress(junk, sizeof junk).has_value());
}

TEST(OpenAddress, AddressRule) {
  // The scheme must be lower case and must begin the string, so capitals or a leading space fail.
  // "tel:" needs a word character right after the colon, which "+" is not.
  const std::pair<const char*, bool> cases[] = {
      {"https://modrinth.com/mod/sodium", true},
      {"http://ab", true},
      {"http://a/", true},
      {"mailto:someone@example.org", true},
      {"tel:12", true},
      {"http://a", false},          // needs a character after the first word character
      {"https://", false},
      {"https:///x", false},        // no word character after the scheme
      {"http://a\nb", false},       // a line break right after it
      {"mailto:", false},
      {"tel:+49", false},
      {"HTTPS://example.org", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org", false},
      {"", false},
      {" https://example.org", false},
  };
  for (const auto& [address, ok] : cases) EXPECT_EQ(vm::is_openable_address(address), ok) << address;
}

TEST(OpenAddress, OnlyListedProgramsAndNeverUnlisted) {
  // open_address is expected to append one line to the file named by VELMORINTH_TEST_OPEN_LOG for
  // each accepted open. The line holds the address, followed by a tab and the program when one was
  // given.
  vmtest::TempDir dir;
  std::string log = dir.path() + "/open.log";
  setenv("VELMORINTH_TEST_OPEN_LOG", log.c_str(), 1);
  EXPECT_TRUE(vm::open_address("https://example.org/a", std::nullopt).has_value());
  EXPECT_TRUE(vm::open_address("https://example.org/b", std::string("xdg-open")).has_value());
  // The program must match "xdg-open" exactly. Near misses such as "xdg-open;", a shell path, a
  // program with arguments, or the empty string are each refused with the program named in the
  // error.
  for (const char* program : {"sh", "/bin/sh", "bash -c", "xdg-open;", ""}) {
    auto r = vm::open_address("https://example.org/c", std::string(program));
    ASSERT_FALSE(r.has_value()) << program;
    EXPECT_EQ(r.error(), std::string("opening with `") + program + "` is not allowed");
  }
  EXPECT_FALSE(vm::open_address("file:///etc/passwd", std::nullopt).has_value());
  // The variable is unset before the log is read, so later tests in this process do not inherit
  // the log path.
  unsetenv("VELMORINTH_TEST_OPEN_LOG");
  // Exactly two lines means that the refused programs and the file address never reached the
  // launcher.
  EXPECT_EQ(vmtest::read_file(log), "https://example.org/a\nhttps://example.org/b\txdg-open\n");
}

// Regression: with a file-size limit the report's write ended the app with SIGXFSZ instead of 101.
TEST(StartUp, WithoutADisplayExits101WithTheReport) {
  // The application binary runs twice in a child process. Each time it has no display variables
  // and its stderr goes to a file. On the second run RLIMIT_FSIZE is cut to 0, so every write to
  // that file fails. Both runs must end with exit code 101 rather than a signal such as SIGXFSZ.
  for (bool limited : {false, true}) {
    vmtest::TempHome home;
    std::string app = std::string(VELMORINTH_BINARY_DIR) + "/velmorinth";
    std::string err = home.path() + "/stderr.txt";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child leaves only through execl or _exit. Distinct codes, 126 when setrlimit fails and
    // 127 when execl returns, then show up as a mismatch against 101. _exit also skips the exit
    // handlers of the copied test process.
    if (pid == 0) {
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      FILE* f = freopen(err.c_str(), "w", stderr);
      (void)f;
      if (limited) {
        rlimit capped{};
        ::getrlimit(RLIMIT_FSIZE, &capped);
        capped.rlim_cur = 0;
        if (::setrlimit(RLIMIT_FSIZE, &capped) != 0) _exit(126);
      }
      execl(app.c_str(), app.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // WIFEXITED separates a normal exit from death by a signal. The signal number is printed when
    // the process was killed.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 101);
    std::string report = vmtest::read_file(err);
    if (limited) {
      EXPECT_EQ(report, "");  // every write failed, none ended the process
      continue;
    }
    // Without the limit, the report must mention both the general failure and the display.
    EXPECT_NE(report.find("error while running the application"), std::string::npos) << report;
    EXPECT_NE(report.find("display"), std::string::npos) << report;
  }
}

}  // namespace
