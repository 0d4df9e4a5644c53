// The desktop's own file and message dialogs.
#include <filesystem>
#include <memory>
#include <vector>

#include "shell/gui/services/ops.hpp"

namespace vm::services {

namespace {

// One named group of extensions from the caller's `filters` list; extensions are bare, without a
// dot, because a `*.` pattern is built from each one.
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

// Returns an empty list when `filters` is missing or not an array. Non-object entries are skipped
// and non-string names or extensions are dropped, so an entry with no usable extensions still
// yields a filter with no patterns.
std::vector<FileFilter> read_filters(const Json& args) {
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

}  // namespace

void run_file_dialog(ShellWindow& w, const std::string& op, const Json& args, bool save, Responder& r) {
  // Multiple selection and folder mode apply only to opening; a save dialog ignores both flags
  // even when they are set.
  bool multiple = !save && bool_arg(args, "multiple");
  bool directory = !save && bool_arg(args, "directory");
  auto title = opt_text_arg(args, "title", op);
  auto default_path = opt_text_arg(args, "defaultPath", op);
  // Both optional arguments are read first, and a bad title is reported before a bad default path.
  if (!title) return r(fail(title.error()));
  if (!default_path) return r(fail(default_path.error()));
  GtkFileChooserAction action = save ? GTK_FILE_CHOOSER_ACTION_SAVE
                                     : (directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN);
  // For example, an open request with `directory: true` and no title shows "Open Folder".
  std::string shown_title = title->value_or(save ? "Save File" : (directory ? "Open Folder" : "Open File"));
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(shown_title.c_str(), gtk_win(w), action, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  // A default path naming an existing folder opens there. Otherwise its parent becomes the folder
  // and, for saves only, its last component is proposed as the name, so /home/u/notes.txt opens
  // /home/u with notes.txt filled in.
  if (*default_path) {
    std::filesystem::path p(**default_path);
    if (std::filesystem::is_directory(p)) {
      gtk_file_chooser_set_current_folder(chooser, p.c_str());
    } else {
      if (p.has_parent_path()) gtk_file_chooser_set_current_folder(chooser, p.parent_path().c_str());
      if (save && p.has_filename()) gtk_file_chooser_set_current_name(chooser, p.filename().c_str());
    }
  }
  // Filters are not added in folder mode.
  if (!directory) {
    for (const FileFilter& f : read_filters(args)) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, f.name.c_str());
      for (const std::string& ext : f.extensions) gtk_file_filter_add_pattern(filter, ("*." + ext).c_str());
      gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
    }
  }
  // Carries the responder and the multiple flag into the C callback, because the response arrives
  // after this function has returned. It is heap-allocated here and deleted by the callback
  // through unique_ptr.
  struct Pending {
    Responder respond;
    bool multiple;
  };
  auto* pending = new Pending{std::move(r), multiple};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer data) {
                     std::unique_ptr<Pending> p(static_cast<Pending*>(data));
                     OJson answer(nullptr);
                     // Any response other than accept, such as cancel or closing the dialog,
                     // answers null.
                     if (response == GTK_RESPONSE_ACCEPT) {
                       GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(d));
                       std::vector<std::string> paths;
                       for (GSList* it = files; it; it = it->next) {
                         paths.emplace_back(static_cast<char*>(it->data));
                         g_free(it->data);
                       }
                       g_slist_free(files);
                       // With multiple set, the answer is an array of paths, possibly empty;
                       // otherwise it is the first path, or null if there is none.
                       if (p->multiple)
                         answer = paths;
                       else if (!paths.empty())
                         answer = paths.front();
                     }
                     p->respond(Answer(std::move(answer)));
                     // Drops the reference taken when the dialog was created, after the answer has
                     // been sent.
                     g_object_unref(d);
                   }),
                   pending);
  // Showing returns at once; the responder is called later from the response callback.
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// Requires `message`, while `title` and `kind` are optional. Any kind other than warning or error,
// including none, gives an info dialog.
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
  // The message goes through "%s", so percent signs in it are shown literally rather than read as
  // format directives.
  GtkWidget* dialog = gtk_message_dialog_new(gtk_win(w), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             type, GTK_BUTTONS_OK, "%s", message->c_str());
  if (*title) gtk_window_set_title(GTK_WINDOW(dialog), (*title)->c_str());
  auto* pending = new Responder(std::move(r));
  // Every response, whether OK or closing the window, answers null before the dialog is destroyed.
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint, gpointer data) {
                     std::unique_ptr<Responder> respond(static_cast<Responder*>(data));
                     (*respond)(null_answer());
                     gtk_widget_destroy(GTK_WIDGET(d));
                   }),
                   pending);
  gtk_widget_show(dialog);
}

}  // namespace vm::services
