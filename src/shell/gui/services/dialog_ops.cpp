// dialog.*: file and message dialogs.
#include "shell/gui/services/ops.hpp"

namespace vm::services {

// Open and save share run_file_dialog and differ only in the save flag, which disables the
// multiple and directory options.
void add_dialog_ops(Ops& ops) {
  ops["dialog.open"] = [](ShellWindow& w, const Json& args, Responder& r) { run_file_dialog(w, "dialog.open", args, false, r); };
  ops["dialog.save"] = [](ShellWindow& w, const Json& args, Responder& r) { run_file_dialog(w, "dialog.save", args, true, r); };
  ops["dialog.message"] = [](ShellWindow& w, const Json& args, Responder& r) { run_message_dialog(w, args, r); };
}

}  // namespace vm::services
