#pragma once
// The shape of the application's configuration as the shell reads it: identity, windows, content
// security policy, bundle settings, default window icon, embedded page files and the permission
// set with its checks. The values are built once at start-up (src/app) and read-only afterwards.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "shell/embedded_assets.hpp"

namespace vm {

struct Version {
  unsigned major = 0;
  unsigned minor = 0;
  unsigned patch = 0;
  std::string text() const;
};
// Reads "MAJOR.MINOR.PATCH" (digits only, no leading zeros).
Result<Version> parse_version(const std::string& text);

struct AppIdentity {
  std::string product_name;
  Version version;
  std::string identifier;
  std::string package_name;
  std::string package_authors;
  std::string package_description;
};

enum class WindowTheme { Light, Dark };

struct WindowConfig {
  std::string label;
  std::string page;  // entry document of the embedded page
  std::string title;
  int width = 800;
  int height = 600;
  int min_width = 0;
  int min_height = 0;
  bool centered = false;
  bool decorations = true;
  WindowTheme theme = WindowTheme::Light;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool focus = true;
  bool visible = true;
  bool zoom_hotkeys = false;
};

struct CspDirective {
  std::string name;
  std::vector<std::string> sources;
};

struct ContentSecurityPolicy {
  std::vector<CspDirective> directives;
  // "default-src 'self'; img-src 'self' https://... data:; ..."
  std::string header_value() const;
};

struct BuildSettings {
  std::string dev_url;
  std::string dist_dir;
  std::vector<std::string> bundle_icons;
};

struct WindowIcon {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, rows top to bottom
};

// A window's page as the permission check sees it.
struct Caller {
  std::string window;  // label of the calling window
  bool local = false;  // the embedded page (app://localhost), not a remote address
};

// One service of the shell with every operation it knows and the ones the page may call.
struct ServicePermissions {
  std::string service;                  // "window", "dialog", "fs", ...
  std::vector<std::string> operations;  // the shell's table for this service
  std::vector<std::string> granted;     // subset of `operations`
};

struct PermissionSet {
  std::vector<std::string> windows;  // grants hold for these windows ...
  bool local_pages_only = true;      // ... and only for the embedded page
  bool commands_checked = false;     // the program's own commands never go through the check
  std::vector<ServicePermissions> services;
  // The file-system scope: what it allows and forbids. Both empty: every path lies outside.
  std::vector<std::string> fs_scope_allow;
  std::vector<std::string> fs_scope_deny;

  // "window.minimize" -> passes; anything not granted to this caller is refused with a text
  // that names the operation.
  Status check(const std::string& operation, const Caller& caller) const;
  // True when `path` lies inside the file-system scope.
  bool fs_path_allowed(const std::string& path) const;
  bool known(const std::string& operation) const;
};

struct AppContext {
  AppIdentity identity;
  std::vector<WindowConfig> windows;
  ContentSecurityPolicy csp;
  BuildSettings build;
  WindowIcon default_icon;
  std::span<const EmbeddedAsset> assets;
  PermissionSet permissions;
};

}  // namespace vm
