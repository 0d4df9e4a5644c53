// The built-in configuration: permission set, content security policy, window, icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "app/app_config.hpp"
#include "shell/gui/services/shell_services.hpp"
#include "support/support.hpp"

namespace {

using vm::Caller;

// The caller used by most grant checks: the window labelled "main" showing a local page.
// HoldsOnlyForTheMainWindowsLocalPage shows that changing either field turns every grant into a
// refusal.
const vm::Caller kMainPage{"main", true};

TEST(PermissionSet, GrantsTheWindowOperationsThePageUses) {
  // These are spot checks of operations the page calls. A granted check comes back holding a
  // value, and a refused one holds an error text.
  auto set = vm::build_permission_set();
  for (const char* op : {"window.minimize", "window.toggle_maximize", "window.close", "window.start_dragging",
                         "dialog.open", "shell.open", "window.is_maximized", "app.version", "fs.read_file"}) {
    EXPECT_TRUE(set.check(op, kMainPage).has_value()) << op;
  }
  // The built-in set is expected to leave commands_checked false.
  EXPECT_FALSE(set.commands_checked);
}

TEST(PermissionSet, RefusesWhatIsNotGrantedAndNamesTheOperation) {
  // A refusal names both the operation and the window. The loop below only requires the
  // operation's name to appear somewhere in the text. That includes "window.no_such_thing", which
  // belongs to no service at all.
  auto set = vm::build_permission_set();
  auto refused = set.check("window.set_title", kMainPage);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), "window.set_title not allowed on window `main`");
  for (const char* op : {"window.set_size", "window.set_position", "window.set_fullscreen", "window.show",
                         "window.hide", "window.create", "webview.create", "fs.write_file", "fs.remove",
                         "fs.rename", "shell.execute", "shell.spawn", "dialog.ask", "window.no_such_thing"}) {
    auto r = set.check(op, kMainPage);
    ASSERT_FALSE(r.has_value()) << op;
    EXPECT_NE(r.error().find(op), std::string::npos) << r.error();
  }
}

TEST(PermissionSet, HoldsOnlyForTheMainWindowsLocalPage) {
  // A grant depends on both parts of the caller. The wording of the refusal differs by cause: a
  // foreign label names that window, and a non-local page is refused as a remote page, even in the
  // main window.
  auto set = vm::build_permission_set();
  auto other_window = set.check("window.minimize", Caller{"ms-login", true});
  ASSERT_FALSE(other_window.has_value());
  EXPECT_EQ(other_window.error(), "window.minimize not allowed on window `ms-login`");
  auto remote = set.check("window.minimize", Caller{"main", false});
  ASSERT_FALSE(remote.has_value());
  EXPECT_EQ(remote.error(), "window.minimize not allowed on remote pages");
}

// The granted operations, service by service, as the configuration's table lists them; every
// other operation of the shell's table is refused.
TEST(PermissionSet, GrantsExactlyTheConfiguredTable) {
  // Expected grants are keyed by service with the "service." prefix stripped, so "window.minimize"
  // is stored as "window" → "minimize". The grant set's own lists must match this map exactly.
  const std::map<std::string, std::set<std::string>> table = {
      {"app", {"name", "version", "identifier", "bundle_type", "supports_multiple_windows", "shell_version",
               "add_listener", "remove_listener"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"image", {"new", "from_bytes", "from_path", "rgba", "size"}},
      {"menu", {"new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup",
                "create_default", "set_as_app_menu", "set_as_window_menu", "text", "set_text", "is_enabled",
                "set_enabled", "set_accelerator", "is_checked", "set_checked", "set_icon"}},
      {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
      {"resources", {"close"}},
      {"tray", {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_title", "set_tooltip", "set_visible"}},
      {"webview", {"list", "position", "size", "toggle_devtools"}},
      {"window", {"title", "inner_size", "outer_size", "inner_position", "outer_position", "scale_factor",
                  "is_fullscreen", "is_maximized", "is_minimized", "is_focused", "is_decorated", "is_resizable",
                  "is_maximizable", "is_minimizable", "is_closable", "is_visible", "theme", "current_monitor",
                  "primary_monitor", "available_monitors", "cursor_position",
                  "minimize", "toggle_maximize", "close", "start_dragging"}},
      {"dialog", {"message", "open", "save"}},
      {"shell", {"open"}},
      {"fs", {"exists", "read_dir", "read_file", "read_text_file", "read_text_file_lines", "mkdir"}},
  };
  auto set = vm::build_permission_set();
  std::map<std::string, std::set<std::string>> granted;
  for (const auto& service : set.services) {
    // Touching the key records every service, even one that grants nothing. A service missing from
    // the table, or present there with an empty set, then makes the final map comparison fail.
    granted[service.service];
    for (const auto& op : service.granted) {
      // rfind with position 0 is a starts-with test. It guarantees that the substr below strips
      // exactly "service." plus the dot. For example, "fs.read_file" under service "fs" becomes
      // "read_file".
      ASSERT_EQ(op.rfind(service.service + ".", 0), 0u) << op;
      granted[service.service].insert(op.substr(service.service.size() + 1));
    }
    // Every operation the shell knows is checked here, granted or not. check must succeed exactly
    // when the table lists the operation, so the granted lists and the answers of check cannot
    // drift apart.
    for (const auto& op : service.operations) {
      bool listed = table.count(service.service) && table.at(service.service).count(op.substr(service.service.size() + 1));
      EXPECT_EQ(set.check(op, kMainPage).has_value(), listed) << op;
    }
  }
  // Map equality compares both the service names and each service's operation set.
  EXPECT_EQ(granted, table);
}

TEST(PermissionSet, EmptyFileSystemScopeRefusesEveryPath) {
  // No file-system scope is configured, so fs_path_allowed refuses every path. That includes the
  // root, relative paths, parent-relative paths and the empty string. The fs cases in
  // ShellServiceCalls depend on this for their "forbidden path" errors.
  auto set = vm::build_permission_set();
  for (const char* path : {"/", "/etc/passwd", "relative.txt", "", "/root/.minecraft/mods/a.jar", "../x"})
    EXPECT_FALSE(set.fs_path_allowed(path)) << path;
}

// The services as the bridge calls them; these paths need no display.
struct ServiceCall {
  // This is one row of the parameterised test. label names the case in the output, window and
  // local form the caller, name and args are the call as the bridge sends it, and expected_error
  // is the exact text of the only answer.
  const char* label;
  const char* window;
  bool local;
  const char* name;
  const char* args;
  const char* expected_error;
};

// GoogleTest uses this overload to print a failing parameter by its label instead of dumping the
// struct's bytes.
void PrintTo(const ServiceCall& c, std::ostream* os) { *os << c.label; }

class ShellServiceCalls : public ::testing::TestWithParam<ServiceCall> {};

TEST_P(ShellServiceCalls, AnswerOnceWithTheExpectedError) {
  // Each call must answer exactly once through the callback, and that answer must be an error.
  const ServiceCall& c = GetParam();
  vmtest::TempHome home;
  auto ctx = vm::build_app_context(vm::builtin_settings(), vm::embedded_page_assets());
  ASSERT_TRUE(ctx.has_value()) << ctx.error();
  // The window lister returns no windows, so none of these calls can reach a real window or
  // display.
  vm::ShellServices services(*ctx, [] { return std::vector<vm::ShellWindow*>{}; });
  vm::ShellWindow window;
  window.label = c.window;
  int answers = 0;
  // The answer starts out holding a JSON null value. If the callback never ran, has_value stays
  // true and the assertion below fails, instead of error() being read from a value.
  vm::Answer answer = vm::json::OJson(nullptr);
  services.call(window, c.local, c.name, vm::json::Json::parse(c.args), [&](vm::Answer a) {
    ++answers;
    answer = std::move(a);
  });
  EXPECT_EQ(answers, 1);
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error(), c.expected_error);
}

// The cases cover four kinds of refusal. Operations outside the grant set are refused with the
// window's name. Granted fs calls (read_file, exists, mkdir) still fail on the empty path scope.
// Granted menu, tray and event calls answer "is not supported". Finally, shell.open applies its
// own address and program rules.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShellServiceCalls,
    ::testing::Values(
        ServiceCall{"set_title", "main", true, "window.set_title", R"({"title":"x"})",
                    "window.set_title not allowed on window `main`"},
        ServiceCall{"other_window", "ms-login", true, "window.minimize", "{}",
                    "window.minimize not allowed on window `ms-login`"},
        ServiceCall{"fs_read_file", "main", true, "fs.read_file", R"({"path":"/etc/hostname"})",
                    "forbidden path: /etc/hostname"},
        ServiceCall{"fs_exists", "main", true, "fs.exists", R"({"path":"/"})", "forbidden path: /"},
        ServiceCall{"fs_mkdir", "main", true, "fs.mkdir", R"({"path":"/tmp/x"})", "forbidden path: /tmp/x"},
        ServiceCall{"fs_write", "main", true, "fs.write_file", R"({"path":"/tmp/x"})",
                    "fs.write_file not allowed on window `main`"},
        ServiceCall{"menu", "main", true, "menu.new", "{}", "menu.new is not supported"},
        ServiceCall{"tray", "main", true, "tray.new", "{}", "tray.new is not supported"},
        ServiceCall{"event", "main", true, "event.listen", "{}", "event.listen is not supported"},
        ServiceCall{"shell_execute", "main", true, "shell.execute", R"({"program":"sh"})",
                    "shell.execute not allowed on window `main`"},
        ServiceCall{"open_file_scheme", "main", true, "shell.open", R"({"path":"file:///etc/passwd"})",
                    "the address `file:///etc/passwd` may not be opened"},
        ServiceCall{"open_with_shell", "main", true, "shell.open", R"({"path":"https://example.org","with":"sh"})",
                    "opening with `sh` is not allowed"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ContentSecurityPolicy, FiveDirectivesFromTheSettings) {
  EXPECT_EQ(vm::build_content_security_policy(vm::builtin_settings()).header_value(),
            "default-src 'self'; img-src 'self' https://cdn.modrinth.com data:; style-src 'self' 'unsafe-inline'; "
            "connect-src 'self' https://marketplace.velmorinth.app https://api.modrinth.com; font-src 'self'");
  vm::Settings local;
  local.modrinth_cdn_origin = "http://127.0.0.1:4100";
  local.marketplace_root = "http://127.0.0.1:4200/api";
  local.modrinth_api_root = "http://127.0.0.1:4300/v2";
  EXPECT_EQ(vm::build_content_security_policy(local).header_value(),
            "default-src 'self'; img-src 'self' http://127.0.0.1:4100 data:; style-src 'self' 'unsafe-inline'; "
            "connect-src 'self' http://127.0.0.1:4200 http://127.0.0.1:4300; font-src 'self'");
}

TEST(AppContext, IdentityAndMainWindow) {
  auto ctx = vm::build_app_context(vm::builtin_settings(), vm::embedded_page_assets());
  // build_app_context returns either a context or an error text. The assertion stops the test,
  // printing that error, before ctx is dereferenced.
  ASSERT_TRUE(ctx.has_value()) << ctx.error();
  EXPECT_EQ(ctx->identity.product_name, "Velmorinth");
  EXPECT_EQ(ctx->identity.version.text(), "0.1.0");
  EXPECT_EQ(ctx->identity.identifier, "com.velmorinth.app");
  // This is an ASSERT, so windows[0] below is never read from an empty vector.
  ASSERT_EQ(ctx->windows.size(), 1u);
  const vm::WindowConfig& w = ctx->windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "Velmorinth");
  EXPECT_EQ(w.page, "index.html");
  EXPECT_EQ(std::make_pair(w.width, w.height), std::make_pair(1100, 700));
  EXPECT_EQ(std::make_pair(w.min_width, w.min_height), std::make_pair(900, 600));
  EXPECT_TRUE(w.centered);
  EXPECT_FALSE(w.decorations);
  EXPECT_EQ(w.theme, vm::WindowTheme::Dark);
  // Vector equality compares element by element, so the order of the icon paths matters as well as
  // their names.
  EXPECT_EQ(ctx->build.bundle_icons,
            (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                      "icons/icon.icns", "icons/icon.ico"}));
}

TEST(AppContext, FailsWithoutAnEntryDocument) {
  // A page holding only a script asset has no entry document. build_app_context must refuse it
  // with a text that names the missing "/index.html".
  static const unsigned char data[] = {0};
  const vm::EmbeddedAsset only_script[] = {{"/assets/index-x.js", data, 1}};
  auto ctx = vm::build_app_context(vm::builtin_settings(), only_script);
  ASSERT_FALSE(ctx.has_value());
  EXPECT_EQ(ctx.error(), "the embedded page has no /index.html");
}

TEST(AppContext, VersionReading) {
  // By these cases, a version is exactly three dot-separated decimal numbers. Missing or extra
  // parts, empty parts, a leading zero ("01.2.3"), a non-digit and a sign are each refused.
  EXPECT_EQ(vm::parse_version("0.1.0")->text(), "0.1.0");
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1..3", "-1.2.3"})
    EXPECT_FALSE(vm::parse_version(bad).has_value()) << bad;
}

TEST(DefaultWindowIcon, LimeDiscWithABlackInitial) {
  // The icon is 32×32 RGBA stored row by row, so 32·32·4 = 4096 bytes.
  auto icon = vm::build_default_window_icon();
  ASSERT_EQ(icon.width, 32);
  ASSERT_EQ(icon.height, 32);
  ASSERT_EQ(icon.rgba.size(), 4096u);
  auto px = [&](int x, int y) {
    // Pixel (x, y) starts at byte (y·32 + x)·4. For example, (16, 5) starts at (5·32 + 16)·4 =
    // 704.
    const std::uint8_t* p = &icon.rgba[static_cast<std::size_t>((y * 32 + x) * 4)];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(px(0, 0)[3], 0);                                // transparent surround
  EXPECT_EQ(px(31, 31)[3], 0);
  EXPECT_EQ(px(16, 5), (std::vector<int>{132, 204, 22, 255}));  // disc above the letter
  EXPECT_EQ(px(15, 21), (std::vector<int>{0, 0, 0, 255}));       // the letter's left stroke
  EXPECT_EQ(px(16, 12), (std::vector<int>{132, 204, 22, 255}));  // inside the V
}

}  // namespace
