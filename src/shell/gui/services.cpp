/*
 * Builds the table of native operations the page calls by name and runs them for a calling window:
 * window queries and actions, file and message dialogs, path helpers, app information and web view
 * listing. ShellServices fills a name-to-handler map once at construction. call checks the
 * permission set, looks up the handler and passes it a Responder, which the handler invokes with
 * an answer or a failure. Native dialogs answer later from their response signal, while the other
 * handlers answer before returning. A test build replaces native dialogs with answers read from a
 * file.
 */
#include "shell/gui/services.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "shell/core/dirs.hpp"
#include "shell/gui/shell_open.hpp"

namespace vm {

namespace {

using json::Json;
using json::OJson;
using Op = std::function<void(ShellWindow&, const Json&, Responder&)>;

Answer null_answer() { return OJson(nullptr); }

// ---- argument helpers (a missing key reads as its default) ----

const Json* arg(const Json& args, const char* key) {
  // A non-object args value, an absent key and a JSON null all give null, so {"title": null} reads
  // as missing.
  if (!args.is_object()) return nullptr;
  auto it = args.find(key);
  return it == args.end() || it->is_null() ? nullptr : &*it;
}

// A missing key fails with a message naming the key and the operation, such as "invalid args
// `path` for shell.open: missing required key path". A present non-string value fails with the
// error from json::as_string.
Result<std::string> text_arg(const Json& args, const char* key, const std::string& op) {
  const Json* v = arg(args, key);
  if (!v) return fail(std::string("invalid args `") + key + "` for " + op + ": missing required key " + key);
  auto s = json::as_string(*v);
  if (!s) return fail(std::string("invalid args `") + key + "` for " + op + ": " + s.error());
  return s;
}

// An absent or null key gives an empty optional. A present value must be a string, or the whole
// call fails.
Result<std::optional<std::string>> opt_text_arg(const Json& args, const char* key, const std::string& op) {
  if (!arg(args, key)) return std::optional<std::string>();
  auto s = text_arg(args, key, op);
  if (!s) return fail(s.error());
  return std::optional<std::string>(*s);
}

// Anything other than a true boolean reads as false, including the string "true" or the number 1.
bool bool_arg(const Json& args, const char* key) {
  const Json* v = arg(args, key);
  return v && v->is_boolean() && v->get<bool>();
}

// ---- window ----

GtkWindow* gtk_win(ShellWindow& w) { return GTK_WINDOW(w.window); }

// Converts GTK's logical units into device pixels. For example, an 800×600 window at scale 2 is
// reported as 1600×1200.
int scale_of(ShellWindow& w) { return gtk_widget_get_scale_factor(w.window); }

OJson size_json(int width, int height) { return OJson{{"width", width}, {"height", height}}; }
OJson position_json(int x, int y) { return OJson{{"x", x}, {"y", y}}; }

// An unrealised widget has no GdkWindow, so the state reads as no flags set, and is_fullscreen and
// is_minimized answer false.
GdkWindowState window_state(ShellWindow& w) {
  GdkWindow* gdk = gtk_widget_get_window(w.window);
  return gdk ? gdk_window_get_state(gdk) : static_cast<GdkWindowState>(0);
}

// Geometry is multiplied by the monitor's own scale factor, not the window's. The name is the
// monitor model, or null when GDK reports none.
OJson monitor_json(GdkMonitor* monitor) {
  if (!monitor) return OJson(nullptr);
  GdkRectangle geo;
  gdk_monitor_get_geometry(monitor, &geo);
  int scale = gdk_monitor_get_scale_factor(monitor);
  const char* model = gdk_monitor_get_model(monitor);
  return OJson{{"name", model ? OJson(model) : OJson(nullptr)},
               {"size", size_json(geo.width * scale, geo.height * scale)},
               {"position", position_json(geo.x * scale, geo.y * scale)},
               {"scaleFactor", scale}};
}

void add_window_ops(std::map<std::string, Op>& ops) {
  // Turns a function of the window into a handler that answers at once with the function's result.
  auto answer_now = [](auto fn) {
    return [fn](ShellWindow& w, const Json&, Responder& r) { r(Answer(fn(w))); };
  };
  ops["window.minimize"] = answer_now([](ShellWindow& w) {
    gtk_window_iconify(gtk_win(w));
    return OJson(nullptr);
  });
  ops["window.toggle_maximize"] = answer_now([](ShellWindow& w) {
    if (gtk_window_is_maximized(gtk_win(w)))
      gtk_window_unmaximize(gtk_win(w));
    else
      gtk_window_maximize(gtk_win(w));
    return OJson(nullptr);
  });
  ops["window.close"] = [](ShellWindow& w, const Json&, Responder& r) {
    // Answer first: closing may destroy the page that waits for the answer.
    r(null_answer());
    gtk_window_close(gtk_win(w));
  };
  // Begins a move drag from the last recorded press, using its button, root coordinates and
  // timestamp. If no press was recorded since the view was created, the call fails instead.
  ops["window.start_dragging"] = [](ShellWindow& w, const Json&, Responder& r) {
    if (!w.has_press) {
      r(fail("start dragging needs a pressed mouse button"));
      return;
    }
    gtk_window_begin_move_drag(gtk_win(w), static_cast<gint>(w.press_button), w.press_x_root, w.press_y_root,
                               w.press_time);
    r(null_answer());
  };

  ops["window.title"] = answer_now([](ShellWindow& w) {
    const char* t = gtk_window_get_title(gtk_win(w));
    return OJson(t ? t : "");
  });
  ops["window.inner_size"] = answer_now([](ShellWindow& w) {
    int width = 0, height = 0;
    gtk_window_get_size(gtk_win(w), &width, &height);
    return size_json(width * scale_of(w), height * scale_of(w));
  });
  // Outer size and position come from the frame extents, which stay 0 when the window has no
  // GdkWindow yet. The inner values come from GTK's window size and position.
  ops["window.outer_size"] = answer_now([](ShellWindow& w) {
    GdkRectangle r{0, 0, 0, 0};
    if (GdkWindow* gdk = gtk_widget_get_window(w.window)) gdk_window_get_frame_extents(gdk, &r);
    return size_json(r.width * scale_of(w), r.height * scale_of(w));
  });
  ops["window.inner_position"] = answer_now([](ShellWindow& w) {
    int x = 0, y = 0;
    gtk_window_get_position(gtk_win(w), &x, &y);
    return position_json(x * scale_of(w), y * scale_of(w));
  });
  ops["window.outer_position"] = answer_now([](ShellWindow& w) {
    GdkRectangle r{0, 0, 0, 0};
    if (GdkWindow* gdk = gtk_widget_get_window(w.window)) gdk_window_get_frame_extents(gdk, &r);
    return position_json(r.x * scale_of(w), r.y * scale_of(w));
  });
  ops["window.scale_factor"] = answer_now([](ShellWindow& w) { return OJson(scale_of(w)); });
  ops["window.is_fullscreen"] = answer_now([](ShellWindow& w) { return OJson((window_state(w) & GDK_WINDOW_STATE_FULLSCREEN) != 0); });
  ops["window.is_maximized"] = answer_now([](ShellWindow& w) { return OJson(static_cast<bool>(gtk_window_is_maximized(gtk_win(w)))); });
  ops["window.is_minimized"] = answer_now([](ShellWindow& w) { return OJson((window_state(w) & GDK_WINDOW_STATE_ICONIFIED) != 0); });
  ops["window.is_focused"] = answer_now([](ShellWindow& w) { return OJson(static_cast<bool>(gtk_window_is_active(gtk_win(w)))); });
  ops["window.is_decorated"] = answer_now([](ShellWindow& w) { return OJson(static_cast<bool>(gtk_window_get_decorated(gtk_win(w)))); });
  ops["window.is_resizable"] = answer_now([](ShellWindow& w) { return OJson(static_cast<bool>(gtk_window_get_resizable(gtk_win(w)))); });
  ops["window.is_maximizable"] = answer_now([](ShellWindow& w) { return OJson(static_cast<bool>(gtk_window_get_resizable(gtk_win(w)))); });
  ops["window.is_minimizable"] = answer_now([](ShellWindow&) { return OJson(true); });
  ops["window.is_closable"] = answer_now([](ShellWindow& w) { return OJson(static_cast<bool>(gtk_window_get_deletable(gtk_win(w)))); });
  ops["window.is_visible"] = answer_now([](ShellWindow& w) { return OJson(static_cast<bool>(gtk_widget_is_visible(w.window))); });
  // Reads the process-wide dark-theme preference that start set from the main window's config, so
  // every window gives the same answer.
  ops["window.theme"] = answer_now([](ShellWindow&) {
    gboolean dark = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    return OJson(dark ? "dark" : "light");
  });
  ops["window.current_monitor"] = answer_now([](ShellWindow& w) {
    GdkWindow* gdk = gtk_widget_get_window(w.window);
    return gdk ? monitor_json(gdk_display_get_monitor_at_window(gtk_widget_get_display(w.window), gdk)) : OJson(nullptr);
  });
  ops["window.primary_monitor"] = answer_now([](ShellWindow& w) {
    return monitor_json(gdk_display_get_primary_monitor(gtk_widget_get_display(w.window)));
  });
  ops["window.available_monitors"] = answer_now([](ShellWindow& w) {
    GdkDisplay* display = gtk_widget_get_display(w.window);
    OJson list = OJson::array();
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) list.push_back(monitor_json(gdk_display_get_monitor(display, i)));
    return list;
  });
  // Uses the pointer of the display's default seat. With no pointer, the answer is position 0,0.
  ops["window.cursor_position"] = answer_now([](ShellWindow& w) {
    GdkDisplay* display = gtk_widget_get_display(w.window);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    int x = 0, y = 0;
    if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
    return position_json(x * scale_of(w), y * scale_of(w));
  });
}

// ---- dialogs ----

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

// Keeps every object entry of filters; a missing name reads as empty and non-string extensions are
// dropped. Non-object entries are skipped. The test build does not call this, hence the attribute.
[[maybe_unused]] std::vector<FileFilter> read_filters(const Json& args) {
  std::vector<FileFilter> out;
  const Json* filters = arg(args, "filters");
  if (!filters || !filters->is_array()) return out;
  for (const Json& f : *filters) {
    if (!f.is_object()) continue;
    FileFilter filter;
    if (auto n = f.find("name"); n != f.end() && n->is_string()) filter.name = n->get<std::string>();
    if (auto e = f.find("extensions"); e != f.end() && e->is_array())
      for (const Json& ext : *e)
        if (ext.is_string()) filter.extensions.push_back(ext.get<std::string>());
    out.push_back(std::move(filter));
  }
  return out;
}

#ifdef VELMORINTH_TEST_BUILD
// Test build: no native dialog. The file named by VELMORINTH_TEST_DIALOG_ANSWER holds the answer
// (one path per line; empty or missing: cancelled); VELMORINTH_TEST_DIALOG_LOG, when set, gets one
// JSON line per dialog with the operation and its arguments.
void log_dialog(const std::string& op, const Json& args) {
  if (const char* log = std::getenv("VELMORINTH_TEST_DIALOG_LOG"); log && *log) {
    std::ofstream out(log, std::ios::app);
    out << json::dump_for_page(Json{{"op", op}, {"args", args}}) << "\n";
  }
}

// Blank lines are skipped, so a file holding only blank lines reads as a cancelled dialog.
std::vector<std::string> test_dialog_paths() {
  std::vector<std::string> paths;
  const char* file = std::getenv("VELMORINTH_TEST_DIALOG_ANSWER");
  if (!file || !*file) return paths;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) paths.push_back(line);
  return paths;
}

void run_file_dialog(ShellWindow&, const std::string& op, const Json& args, bool, Responder& r) {
  log_dialog(op, args);
  auto paths = test_dialog_paths();
  if (paths.empty()) return r(null_answer());
  // Only dialog.open with multiple set to true gets the whole list. Otherwise the answer is the
  // first path; for example, lines "a" and "b" answer "a".
  if (op == "dialog.open" && bool_arg(args, "multiple")) return r(Answer(OJson(paths)));
  r(Answer(OJson(paths.front())));
}

void run_message_dialog(ShellWindow&, const Json& args, Responder& r) {
  log_dialog("dialog.message", args);
  r(null_answer());
}
#else
// multiple and directory apply only to open dialogs, and save turns on overwrite confirmation.
// title is checked before defaultPath, so a bad title's error is the one reported.
void run_file_dialog(ShellWindow& w, const std::string& op, const Json& args, bool save, Responder& r) {
  bool multiple = !save && bool_arg(args, "multiple");
  bool directory = !save && bool_arg(args, "directory");
  auto title = opt_text_arg(args, "title", op);
  auto default_path = opt_text_arg(args, "defaultPath", op);
  if (!title) return r(fail(title.error()));
  if (!default_path) return r(fail(default_path.error()));
  GtkFileChooserAction action = save ? GTK_FILE_CHOOSER_ACTION_SAVE
                                     : (directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN);
  std::string shown_title = title->value_or(save ? "Save File" : (directory ? "Open Folder" : "Open File"));
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(shown_title.c_str(), gtk_win(w), action, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  // An existing directory becomes the starting folder. Otherwise its parent does, and save also
  // prefills the last component: "/home/u/notes.txt" starts in /home/u with the name notes.txt.
  if (*default_path) {
    std::filesystem::path p(**default_path);
    if (std::filesystem::is_directory(p)) {
      gtk_file_chooser_set_current_folder(chooser, p.c_str());
    } else {
      if (p.has_parent_path()) gtk_file_chooser_set_current_folder(chooser, p.parent_path().c_str());
      if (save && p.has_filename()) gtk_file_chooser_set_current_name(chooser, p.filename().c_str());
    }
  }
  // Folder choosers get no filters. Each extension becomes a "*.ext" pattern, so "png" gives
  // "*.png".
  if (!directory) {
    for (const FileFilter& f : read_filters(args)) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, f.name.c_str());
      for (const std::string& ext : f.extensions) gtk_file_filter_add_pattern(filter, ("*." + ext).c_str());
      gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
    }
  }
  struct Pending {
    Responder respond;
    bool multiple;
  };
  // The responder moves to the heap because this function returns before the user answers. The
  // response callback takes ownership back, answers once and deletes it, then drops the dialog's
  // reference from gtk_file_chooser_native_new.
  auto* pending = new Pending{std::move(r), multiple};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer data) {
                     std::unique_ptr<Pending> p(static_cast<Pending*>(data));
                     OJson answer(nullptr);
                     if (response == GTK_RESPONSE_ACCEPT) {
                       GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(d));
                       std::vector<std::string> paths;
                       for (GSList* it = files; it; it = it->next) {
                         paths.emplace_back(static_cast<char*>(it->data));
                         g_free(it->data);
                       }
                       g_slist_free(files);
                       // With multiple, the answer is the list, which may be empty. Without it,
                       // the answer is the first path or null. Any response other than accept
                       // answers null.
                       if (p->multiple)
                         answer = paths;
                       else if (!paths.empty())
                         answer = paths.front();
                     }
                     p->respond(Answer(std::move(answer)));
                     g_object_unref(d);
                   }),
                   pending);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// A missing message fails the call. kind selects a warning or error dialog; any other value, or
// none, shows an info dialog.
void run_message_dialog(ShellWindow& w, const Json& args, Responder& r) {
  auto message = text_arg(args, "message", "dialog.message");
  if (!message) return r(fail(message.error()));
  auto title = opt_text_arg(args, "title", "dialog.message");
  auto kind = opt_text_arg(args, "kind", "dialog.message");
  if (!title) return r(fail(title.error()));
  if (!kind) return r(fail(kind.error()));
  GtkMessageType type = GTK_MESSAGE_INFO;
  if (*kind == "warning") type = GTK_MESSAGE_WARNING;
  if (*kind == "error") type = GTK_MESSAGE_ERROR;
  GtkWidget* dialog = gtk_message_dialog_new(gtk_win(w), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             type, GTK_BUTTONS_OK, "%s", message->c_str());
  if (*title) gtk_window_set_title(GTK_WINDOW(dialog), (*title)->c_str());
  // The heap responder is answered once from the response signal, which also destroys the dialog,
  // whatever button ended it.
  auto* pending = new Responder(std::move(r));
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint, gpointer data) {
                     std::unique_ptr<Responder> respond(static_cast<Responder*>(data));
                     (*respond)(null_answer());
                     gtk_widget_destroy(GTK_WIDGET(d));
                   }),
                   pending);
  gtk_widget_show(dialog);
}
#endif

void add_dialog_ops(std::map<std::string, Op>& ops) {
  ops["dialog.open"] = [](ShellWindow& w, const Json& args, Responder& r) { run_file_dialog(w, "dialog.open", args, false, r); };
  ops["dialog.save"] = [](ShellWindow& w, const Json& args, Responder& r) { run_file_dialog(w, "dialog.save", args, true, r); };
  ops["dialog.message"] = [](ShellWindow& w, const Json& args, Responder& r) { run_message_dialog(w, args, r); };
}

// ---- shell, file system ----

void add_shell_and_fs_ops(std::map<std::string, Op>& ops, const PermissionSet& permissions) {
  // Passes path and the optional with value to open_address and converts its Status into the
  // answer.
  ops["shell.open"] = [](ShellWindow&, const Json& args, Responder& r) {
    auto path = text_arg(args, "path", "shell.open");
    if (!path) return r(fail(path.error()));
    auto with = opt_text_arg(args, "with", "shell.open");
    if (!with) return r(fail(with.error()));
    r(to_answer(open_address(*path, *with)));
  };
  // op is built anew on each pass and captured by value. permissions is captured by reference, so
  // the permission set must outlive this map.
  for (const char* name : {"exists", "read_dir", "read_file", "read_text_file", "read_text_file_lines", "mkdir"}) {
    std::string op = std::string("fs.") + name;
    ops[op] = [op, &permissions](ShellWindow&, const Json& args, Responder& r) {
      auto path = text_arg(args, "path", op);
      if (!path) return r(fail(path.error()));
      if (!permissions.fs_path_allowed(*path)) return r(fail("forbidden path: " + *path));
      r(fail(op + " is not supported"));
    };
  }
}

// ---- application information, paths, web views ----

void add_info_ops(std::map<std::string, Op>& ops, const AppContext& ctx, const ShellServices::WindowList& windows) {
  // ctx is captured by reference, so the AppContext must outlive these handlers.
  ops["app.name"] = [&ctx](ShellWindow&, const Json&, Responder& r) { r(Answer(OJson(ctx.identity.product_name))); };
  ops["app.version"] = [&ctx](ShellWindow&, const Json&, Responder& r) { r(Answer(OJson(ctx.identity.version.text()))); };
  ops["app.identifier"] = [&ctx](ShellWindow&, const Json&, Responder& r) { r(Answer(OJson(ctx.identity.identifier))); };
  ops["app.bundle_type"] = [](ShellWindow&, const Json&, Responder& r) { r(null_answer()); };
  ops["app.supports_multiple_windows"] = [](ShellWindow&, const Json&, Responder& r) { r(Answer(OJson(true))); };
  ops["app.shell_version"] = [](ShellWindow&, const Json&, Responder& r) { r(Answer(OJson(VELMORINTH_VERSION))); };

  namespace sfs = std::filesystem;
  // Turns a path function into a handler that requires a string path argument before calling it.
  auto with_path = [](const char* op, std::function<OJson(const sfs::path&)> fn) {
    return [op, fn](ShellWindow&, const Json& args, Responder& r) {
      auto path = text_arg(args, "path", op);
      if (!path) return r(fail(path.error()));
      r(Answer(fn(sfs::path(*path))));
    };
  };
  // A trailing slash leaves the filename empty, so the parent's last part is used: "/a/b/" gives
  // "b".
  ops["path.basename"] = with_path("path.basename", [](const sfs::path& p) {
    return OJson(p.has_filename() ? p.filename().string() : p.parent_path().filename().string());
  });
  ops["path.dirname"] = with_path("path.dirname", [](const sfs::path& p) { return OJson(p.parent_path().string()); });
  // The leading dot is dropped: "x.tar.gz" gives "gz", and "x" gives "".
  ops["path.extname"] = with_path("path.extname", [](const sfs::path& p) {
    std::string ext = p.extension().string();
    return OJson(ext.empty() ? ext : ext.substr(1));
  });
  ops["path.is_absolute"] = with_path("path.is_absolute", [](const sfs::path& p) { return OJson(p.is_absolute()); });
  ops["path.normalize"] = with_path("path.normalize", [](const sfs::path& p) { return OJson(p.lexically_normal().string()); });
  // Appends each string with /= and normalises the result lexically; resolve starts from the
  // current directory. Because /= replaces the path when given an absolute part, ["a", "/b", "c"]
  // gives "/b/c". A non-string element fails the whole call.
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
    // Known names map to GLib's special user directories. home, data and app_data come from dirs;
    // config, cache and temp come from GLib; resource comes from the executable's location.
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
    // A name whose directory cannot be found fails. Otherwise the optional path is appended and
    // the result normalised, so home with "x/../y" gives the home path followed by /y.
    if (!base) return r(fail("could not find the " + *dir + " directory"));
    auto extra = opt_text_arg(args, "path", "path.resolve_directory");
    if (!extra) return r(fail(extra.error()));
    sfs::path out(*base);
    if (*extra) out /= **extra;
    r(Answer(OJson(out.lexically_normal().string())));
  };

  // Lists every live window; each reports its own label as both the web view label and the window
  // label.
  ops["webview.list"] = [windows](ShellWindow&, const Json&, Responder& r) {
    OJson list = OJson::array();
    for (ShellWindow* w : windows()) list.push_back(OJson{{"label", w->label}, {"windowLabel", w->label}});
    r(Answer(std::move(list)));
  };
  // Each view is the only child of its window, so position answers 0,0. size gives the view's
  // allocation in device pixels.
  ops["webview.position"] = [](ShellWindow&, const Json&, Responder& r) { r(Answer(position_json(0, 0))); };
  ops["webview.size"] = [](ShellWindow& w, const Json&, Responder& r) {
    GtkWidget* view = GTK_WIDGET(w.view);
    int scale = scale_of(w);
    r(Answer(size_json(gtk_widget_get_allocated_width(view) * scale, gtk_widget_get_allocated_height(view) * scale)));
  };
}

}  // namespace

// add_info_ops copies the window list callback into webview.list, so windows_ must be set before
// this body runs, as the initialiser list ensures.
ShellServices::ShellServices(const AppContext& ctx, WindowList windows) : ctx_(ctx), windows_(std::move(windows)) {
  // Registered in service order: shell, dialog, file system, then the shell's own core services.
  add_shell_and_fs_ops(ops_, ctx_.permissions);
  add_dialog_ops(ops_);
  add_window_ops(ops_);
  add_info_ops(ops_, ctx_, windows_);
}

// A name is a service call when the part before its first dot names a service in the permission
// set; for example, "window.title" needs a "window" entry. A name with no dot never qualifies.
bool ShellServices::is_service_call(const std::string& name) const {
  auto dot = name.find('.');
  if (dot == std::string::npos) return false;
  std::string service = name.substr(0, dot);
  for (const ServicePermissions& sp : ctx_.permissions.services)
    if (sp.service == service) return true;
  return false;
}

// The permission check runs before the lookup, so a denied name fails with the permission error
// even when no handler exists. Exceptions thrown by the handler are turned into a failed answer.
void ShellServices::call(ShellWindow& caller, bool local_page, const std::string& name, const Json& args,
                         Responder respond) {
  if (auto allowed = ctx_.permissions.check(name, Caller{caller.label, local_page}); !allowed)
    return respond(fail(allowed.error()));
  auto it = ops_.find(name);
  if (it == ops_.end()) return respond(fail(name + " is not supported"));
  try {
    it->second(caller, args, respond);
  } catch (const std::exception& e) {
    respond(fail(e.what()));
  }
}

}  // namespace vm
