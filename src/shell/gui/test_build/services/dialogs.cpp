// The test build: no native dialog. The file named by VELMORINTH_TEST_DIALOG_ANSWER holds the
// answer (one path per line; empty or missing: cancelled); VELMORINTH_TEST_DIALOG_LOG, when set,
// gets one JSON line per dialog with the operation and its arguments.
#include <cstdlib>
#include <fstream>
#include <vector>

#include "shell/gui/services/ops.hpp"

namespace vm::services {

namespace {

void log_dialog(const std::string& op, const Json& args) {
  if (const char* log = std::getenv("VELMORINTH_TEST_DIALOG_LOG"); log && *log) {
    std::ofstream out(log, std::ios::app);
    out << json::dump_for_page(Json{{"op", op}, {"args", args}}) << "\n";
  }
}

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

}  // namespace

void run_file_dialog(ShellWindow&, const std::string& op, const Json& args, bool, Responder& r) {
  log_dialog(op, args);
  auto paths = test_dialog_paths();
  if (paths.empty()) return r(null_answer());
  if (op == "dialog.open" && bool_arg(args, "multiple")) return r(Answer(OJson(paths)));
  r(Answer(OJson(paths.front())));
}

void run_message_dialog(ShellWindow&, const Json& args, Responder& r) {
  log_dialog("dialog.message", args);
  r(null_answer());
}

}  // namespace vm::services
