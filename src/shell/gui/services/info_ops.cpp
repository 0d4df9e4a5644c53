// app.*, path.* and webview.*: the application's identity, folder paths and the shell's views.
#include <filesystem>

#include "shell/core/app_handle.hpp"
#include "shell/core/dirs.hpp"
#include "shell/gui/services/ops.hpp"

namespace vm::services {

// The handlers capture `ctx` by reference, so it must outlive the ops table. `windows` is copied
// into webview.list and called on each request to list the current windows.
void add_info_ops(Ops& ops, const AppContext& ctx, const ShellServices::WindowList& windows) {
  ops["app.name"] = [&ctx](ShellWindow&, const Json&, Responder& r) { r(Answer(OJson(ctx.identity.product_name))); };
  ops["app.version"] = [&ctx](ShellWindow&, const Json&, Responder& r) { r(Answer(OJson(ctx.identity.version.text()))); };
  ops["app.identifier"] = [&ctx](ShellWindow&, const Json&, Responder& r) { r(Answer(OJson(ctx.identity.identifier))); };
  ops["app.bundle_type"] = [](ShellWindow&, const Json&, Responder& r) { r(null_answer()); };
  ops["app.supports_multiple_windows"] = [](ShellWindow&, const Json&, Responder& r) { r(Answer(OJson(true))); };
  ops["app.shell_version"] = [](ShellWindow&, const Json&, Responder& r) { r(Answer(OJson(VELMORINTH_VERSION))); };

  namespace sfs = std::filesystem;
  // Wraps a path transform into an op that requires a string `path` argument and reports a missing
  // or wrong-typed one under the op's name.
  auto with_path = [](const char* op, std::function<OJson(const sfs::path&)> fn) {
    return [op, fn](ShellWindow&, const Json& args, Responder& r) {
      auto path = text_arg(args, "path", op);
      if (!path) return r(fail(path.error()));
      r(Answer(fn(sfs::path(*path))));
    };
  };
  // A trailing separator leaves an empty filename, so the last directory is used instead: "/a/b/"
  // gives "b", while "/a/b.txt" gives "b.txt".
  ops["path.basename"] = with_path("path.basename", [](const sfs::path& p) {
    return OJson(p.has_filename() ? p.filename().string() : p.parent_path().filename().string());
  });
  ops["path.dirname"] = with_path("path.dirname", [](const sfs::path& p) { return OJson(p.parent_path().string()); });
  // The leading dot is removed, so "x.tar.gz" gives "gz"; a name without an extension gives an
  // empty string.
  ops["path.extname"] = with_path("path.extname", [](const sfs::path& p) {
    std::string ext = p.extension().string();
    return OJson(ext.empty() ? ext : ext.substr(1));
  });
  ops["path.is_absolute"] = with_path("path.is_absolute", [](const sfs::path& p) { return OJson(p.is_absolute()); });
  ops["path.normalize"] = with_path("path.normalize", [](const sfs::path& p) { return OJson(p.lexically_normal().string()); });
  // Appends each string in `paths` with /=, so a later absolute element replaces everything before
  // it, then normalizes lexically. Resolve starts from the current directory and join from an
  // empty path, so ["a", "../b", "c"] joins to "b/c" and an empty list joins to "".
  auto joined = [](const Json& args, bool absolute) -> Result<std::string> {
    const Json* paths = arg(args, "paths");
    if (!paths || !paths->is_array()) return fail("invalid args `paths`: expected a sequence of strings");
    sfs::path out = absolute ? sfs::current_path() : sfs::path();
    for (const Json& p : *paths) {
      if (!p.is_string()) return fail("invalid args `paths`: " + json::invalid_type(p, "a string"));
      out /= p.get<std::string>();
    }
    return out.lexically_normal().string();
  };
  ops["path.join"] = [joined](ShellWindow&, const Json& args, Responder& r) { r(to_answer(joined(args, false))); };
  ops["path.resolve"] = [joined](ShellWindow&, const Json& args, Responder& r) { r(to_answer(joined(args, true))); };
  ops["path.resolve_directory"] = [](ShellWindow&, const Json& args, Responder& r) {
    auto dir = text_arg(args, "directory", "path.resolve_directory");
    if (!dir) return r(fail(dir.error()));
    // XDG user directories, consulted only after the fixed names in the chain below fail to match.
    static const std::map<std::string, GUserDirectory> special = {
        {"desktop", G_USER_DIRECTORY_DESKTOP},   {"document", G_USER_DIRECTORY_DOCUMENTS},
        {"download", G_USER_DIRECTORY_DOWNLOAD}, {"audio", G_USER_DIRECTORY_MUSIC},
        {"picture", G_USER_DIRECTORY_PICTURES},  {"public", G_USER_DIRECTORY_PUBLIC_SHARE},
        {"template", G_USER_DIRECTORY_TEMPLATES}, {"video", G_USER_DIRECTORY_VIDEOS},
    };
    std::optional<std::string> base;
    if (*dir == "home") {
      if (auto h = dirs::home_dir()) base = *h;
    } else if (*dir == "data" || *dir == "local_data") {
      if (auto d = dirs::data_dir()) base = *d;
    } else if (*dir == "app_data" || *dir == "app_local_data") {
      if (auto d = dirs::app_data_dir()) base = *d;
    } else if (*dir == "config") {
      base = g_get_user_config_dir();
    } else if (*dir == "cache") {
      base = g_get_user_cache_dir();
    } else if (*dir == "temp") {
      base = g_get_tmp_dir();
    } else if (*dir == "resource") {
      base = resource_dir_for_executable(current_executable_path());
    } else if (auto it = special.find(*dir); it != special.end()) {
      if (const char* d = g_get_user_special_dir(it->second)) base = d;
    } else {
      return r(fail("unknown directory `" + *dir + "`"));
    }
    if (!base) return r(fail("could not find the " + *dir + " directory"));
    auto extra = opt_text_arg(args, "path", "path.resolve_directory");
    if (!extra) return r(fail(extra.error()));
    sfs::path out(*base);
    // The optional `path` is appended and the result normalized, so home /home/u with "docs/../x"
    // gives /home/u/x.
    if (*extra) out /= **extra;
    r(Answer(OJson(out.lexically_normal().string())));
  };

  ops["webview.list"] = [windows](ShellWindow&, const Json&, Responder& r) {
    OJson list = OJson::array();
    // A window's label is reported as both the view label and the window label.
    for (ShellWindow* w : windows()) list.push_back(OJson{{"label", w->label}, {"windowLabel", w->label}});
    r(Answer(std::move(list)));
  };
  // The position is fixed at 0,0 regardless of the window.
  ops["webview.position"] = [](ShellWindow&, const Json&, Responder& r) { r(Answer(position_json(0, 0))); };
  // The allocation is multiplied by the window's scale factor, so an 800x600 view at scale 2
  // reports 1600x1200.
  ops["webview.size"] = [](ShellWindow& w, const Json&, Responder& r) {
    GtkWidget* view = GTK_WIDGET(w.view);
    int scale = scale_of(w);
    r(Answer(size_json(gtk_widget_get_allocated_width(view) * scale, gtk_widget_get_allocated_height(view) * scale)));
  };
}

}  // namespace vm::services
