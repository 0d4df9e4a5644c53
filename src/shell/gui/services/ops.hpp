#pragma once
// The pieces of the shell services, one registration group a file: shell_fs_ops.cpp (shell and
// file system), dialog_ops.cpp, window_ops.cpp and info_ops.cpp (application information, paths,
// web views); the argument readers they share are in ops.cpp.
#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "base/result.hpp"
#include "shell/core/answer.hpp"
#include "shell/core/config.hpp"
#include "shell/core/json_read.hpp"
#include "shell/gui/services/shell_services.hpp"
#include "shell/gui/shell_window.hpp"

namespace vm::services {

using json::Json;
using json::OJson;
using Op = std::function<void(ShellWindow&, const Json&, Responder&)>;
using Ops = std::map<std::string, Op>;

void add_shell_and_fs_ops(Ops& ops, const PermissionSet& permissions);
void add_dialog_ops(Ops& ops);
void add_window_ops(Ops& ops);
void add_info_ops(Ops& ops, const AppContext& ctx, const ShellServices::WindowList& windows);

// The dialogs behind dialog.*: the desktop's own in the shipped build (dialogs.cpp); the test
// build answers from a file instead (gui/test_build/services/dialogs.cpp).
void run_file_dialog(ShellWindow& w, const std::string& op, const Json& args, bool save, Responder& r);
void run_message_dialog(ShellWindow& w, const Json& args, Responder& r);

Answer null_answer();

// Argument readers (a missing key reads as its default).
const Json* arg(const Json& args, const char* key);
Result<std::string> text_arg(const Json& args, const char* key, const std::string& op);
Result<std::optional<std::string>> opt_text_arg(const Json& args, const char* key, const std::string& op);
bool bool_arg(const Json& args, const char* key);

// The calling window and the sizes and positions it answers with (physical pixels).
GtkWindow* gtk_win(ShellWindow& w);
int scale_of(ShellWindow& w);
OJson size_json(int width, int height);
OJson position_json(int x, int y);

}  // namespace vm::services
