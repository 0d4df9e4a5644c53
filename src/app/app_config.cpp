// The built-in configuration: identity, main window, content security policy, permission set.
#include "app/app_config.hpp"

#include <algorithm>
#include <cmath>

#include "shell/core/url.hpp"

namespace vm {

// The image and connect sources come from the settings' URLs through url::web_origin, so changing
// those settings changes the policy; every other directive allows only 'self', and styles also
// allow inline.
ContentSecurityPolicy build_content_security_policy(const Settings& settings) {
  return ContentSecurityPolicy{{
      {"default-src", {"'self'"}},
      {"img-src", {"'self'", url::web_origin(settings.modrinth_cdn_origin), "data:"}},
      {"style-src", {"'self'", "'unsafe-inline'"}},
      {"connect-src",
       {"'self'", url::web_origin(settings.marketplace_root), url::web_origin(settings.modrinth_api_root)}},
      {"font-src", {"'self'"}},
  }};
}

// ---- permission set ----

namespace {

// The shell's table of service operations (`granted` marks what the page may call).
struct OpRow {
  // The operation name without its service; build_permission_set joins the two as
  // "service.operation".
  const char* operation;
  bool granted;
};

// One service and its operations, in the order listed; that order carries over into the permission
// set.
struct ServiceRows {
  const char* service;
  std::vector<OpRow> ops;
};

// Built on the first call as a function-local static and returned by reference from then on.
const std::vector<ServiceRows>& service_table() {
  constexpr bool G = true;   // granted
  constexpr bool R = false;  // refused
  static const std::vector<ServiceRows> rows = {
      {"app",
       {{"name", G}, {"version", G}, {"identifier", G}, {"bundle_type", G}, {"supports_multiple_windows", G},
        {"shell_version", G}, {"add_listener", G}, {"remove_listener", G}, {"show", R}, {"hide", R},
        {"set_theme", R}, {"exit", R}}},
      {"event", {{"emit", G}, {"emit_to", G}, {"listen", G}, {"unlisten", G}}},
      {"image", {{"new", G}, {"from_bytes", G}, {"from_path", G}, {"rgba", G}, {"size", G}}},
      {"menu",
       {{"new", G}, {"append", G}, {"prepend", G}, {"insert", G}, {"remove", G}, {"remove_at", G}, {"items", G},
        {"get", G}, {"popup", G}, {"create_default", G}, {"set_as_app_menu", G}, {"set_as_window_menu", G},
        {"text", G}, {"set_text", G}, {"is_enabled", G}, {"set_enabled", G}, {"set_accelerator", G},
        {"is_checked", G}, {"set_checked", G}, {"set_icon", G}}},
      {"path",
       {{"basename", G}, {"dirname", G}, {"extname", G}, {"is_absolute", G}, {"join", G}, {"normalize", G},
        {"resolve", G}, {"resolve_directory", G}}},
      {"resources", {{"close", G}}},
      {"tray",
       {{"new", G}, {"get_by_id", G}, {"remove_by_id", G}, {"set_icon", G}, {"set_menu", G}, {"set_title", G},
        {"set_tooltip", G}, {"set_visible", G}, {"set_temp_dir_path", R}, {"set_show_menu_on_left_click", R}}},
      {"webview",
       {{"list", G}, {"position", G}, {"size", G}, {"toggle_devtools", G}, {"create", R}, {"set_size", R},
        {"set_position", R}, {"set_focus", R}, {"set_zoom", R}, {"navigate", R}, {"print", R}, {"close", R},
        {"clear_browsing_data", R}}},
      {"window",
       {{"title", G}, {"inner_size", G}, {"outer_size", G}, {"inner_position", G}, {"outer_position", G},
        {"scale_factor", G}, {"is_fullscreen", G}, {"is_maximized", G}, {"is_minimized", G}, {"is_focused", G},
        {"is_decorated", G}, {"is_resizable", G}, {"is_maximizable", G}, {"is_minimizable", G},
        {"is_closable", G}, {"is_visible", G}, {"theme", G}, {"current_monitor", G}, {"primary_monitor", G},
        {"available_monitors", G}, {"cursor_position", G},
        {"minimize", G}, {"toggle_maximize", G}, {"close", G}, {"start_dragging", G},
        {"set_title", R}, {"set_size", R}, {"set_min_size", R}, {"set_max_size", R}, {"set_position", R},
        {"set_fullscreen", R}, {"maximize", R}, {"unmaximize", R}, {"unminimize", R}, {"show", R}, {"hide", R},
        {"create", R}, {"destroy", R}, {"center", R}, {"set_focus", R}, {"set_decorations", R},
        {"set_always_on_top", R}, {"set_resizable", R}, {"set_icon", R}, {"set_cursor_icon", R}}},
      {"dialog", {{"message", G}, {"open", G}, {"save", G}, {"ask", R}, {"confirm", R}}},
      {"shell", {{"open", G}, {"execute", R}, {"spawn", R}, {"stdin_write", R}, {"kill", R}}},
      {"fs",
       {{"exists", G}, {"read_dir", G}, {"read_file", G}, {"read_text_file", G}, {"read_text_file_lines", G},
        {"mkdir", G}, {"write_file", R}, {"write_text_file", R}, {"remove", R}, {"rename", R}, {"copy_file", R},
        {"truncate", R}, {"stat", R}, {"lstat", R}, {"open", R}}},
  };
  return rows;
}

}  // namespace

PermissionSet build_permission_set() {
  PermissionSet set;
  // "main" is the label build_app_context gives its one window.
  set.windows = {"main"};
  set.local_pages_only = true;
  set.commands_checked = false;
  for (const ServiceRows& row : service_table()) {
    ServicePermissions sp{row.service, {}, {}};
    for (const OpRow& op : row.ops) {
      std::string id = std::string(row.service) + "." + op.operation;
      sp.operations.push_back(id);
      if (op.granted) sp.granted.push_back(id);
    }
    set.services.push_back(std::move(sp));
  }
  return set;
}

// ---- default window icon ----

namespace {

// Projects P onto the line AB and clamps t to [0, 1], so points beyond either end measure to that
// end point. A zero-length segment would divide by zero; both calls below pass distinct ends.
double segment_distance(double px, double py, double ax, double ay, double bx, double by) {
  double dx = bx - ax, dy = by - ay;
  double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
  t = std::clamp(t, 0.0, 1.0);
  double cx = ax + t * dx - px, cy = ay + t * dy - py;
  return std::sqrt(cx * cx + cy * cy);
}

}  // namespace

WindowIcon build_default_window_icon() {
  // A lime disc with a black "V"; coverage is sampled 4x4 per pixel for smooth edges.
  constexpr int kSize = 32;
  // kStroke is the half-width, so each stroke of the V is 4.2 units wide; a radius of 15.5 leaves
  // half a pixel between the disc and the icon's edge.
  constexpr double kRadius = 15.5, kCenter = 16.0, kStroke = 2.1;  // half the stroke width
  // Row-major with four bytes per pixel in R, G, B, A order.
  WindowIcon icon{kSize, kSize, std::vector<std::uint8_t>(kSize * kSize * 4, 0)};
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      int disc = 0, glyph = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          // The sixteen sample points sit at offsets 0.125, 0.375, 0.625 and 0.875 in each
          // direction.
          double px = x + (sx + 0.5) / 4.0, py = y + (sy + 0.5) / 4.0;
          double r = std::hypot(px - kCenter, py - kCenter);
          if (r > kRadius) continue;
          ++disc;
          // The two strokes run from (9.5, 9) and (22.5, 9) down to (16, 23.5), where they meet to
          // form the V.
          double d = std::min(segment_distance(px, py, 9.5, 9.0, 16.0, 23.5), segment_distance(px, py, 22.5, 9.0, 16.0, 23.5));
          if (d <= kStroke) ++glyph;
        }
      }
      // cover is the share of all samples inside the disc; ink is the share of those disc samples
      // on a stroke. For example, a pixel fully inside the disc with 8 of 16 samples on a stroke
      // gets cover 1 and ink 0.5, so colour (66, 102, 11) and alpha 255.
      double cover = disc / 16.0, ink = disc ? static_cast<double>(glyph) / disc : 0.0;
      std::uint8_t* p = &icon.rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
      // The colour fades from lime (132, 204, 22) to black as ink rises and is not premultiplied;
      // alpha alone carries the disc's soft edge.
      p[0] = static_cast<std::uint8_t>(std::lround(132 * (1 - ink)));
      p[1] = static_cast<std::uint8_t>(std::lround(204 * (1 - ink)));
      p[2] = static_cast<std::uint8_t>(std::lround(22 * (1 - ink)));
      p[3] = static_cast<std::uint8_t>(std::lround(255 * cover));
    }
  }
  return icon;
}

// ---- the whole configuration ----

std::span<const EmbeddedAsset> embedded_page_assets() {
  // The span points at the generated static array, so it stays valid for the whole process.
  return std::span<const EmbeddedAsset>(kEmbeddedAssets, kEmbeddedAssetCount);
}

// Checks come before anything is built: the version string must parse and some asset must have
// exactly the path "/index.html". Either failure returns an error and no context.
Result<AppContext> build_app_context(const Settings& settings, std::span<const EmbeddedAsset> assets) {
  auto version = parse_version(VELMORINTH_VERSION);
  if (!version) return fail(version.error());
  // Assets with a null path are skipped rather than compared.
  bool has_entry = std::any_of(assets.begin(), assets.end(),
                               [](const EmbeddedAsset& a) { return a.path && std::string(a.path) == "/index.html"; });
  if (!has_entry) return fail("the embedded page has no /index.html");

  AppContext ctx;
  ctx.identity = AppIdentity{"Velmorinth", *version, "com.velmorinth.app", "velmorinth-app", "Velmorinth",
                             "Velmorinth Desktop App"};
  WindowConfig main;
  main.label = "main";
  main.page = "index.html";
  main.title = "Velmorinth";
  // Size, minimum size, centring and missing decorations match what bench/floor.cpp sets up, so
  // the bench's figures describe this window.
  main.width = 1100;
  main.height = 700;
  main.min_width = 900;
  main.min_height = 600;
  main.centered = true;
  main.decorations = false;
  main.theme = WindowTheme::Dark;
  ctx.windows.push_back(main);
  ctx.csp = build_content_security_policy(settings);
  ctx.build = BuildSettings{"http://localhost:5173/", "../dist",
                            {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                             "icons/icon.ico"}};
  ctx.default_icon = build_default_window_icon();
  // Only the span is stored, so the asset table must outlive the context; embedded_page_assets
  // points at static data.
  ctx.assets = assets;
  ctx.permissions = build_permission_set();
  return ctx;
}

}  // namespace vm
