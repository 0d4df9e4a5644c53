#pragma once
// The shell services the page may call by prefixed name ("window.minimize", "dialog.open",
// "shell.open", "fs.read_file", ...). Every call passes the permission check first.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/core/answer.hpp"
#include "shell/core/config.hpp"
#include "shell/core/json_read.hpp"
#include "shell/gui/shell_window.hpp"

namespace vm {

class ShellServices {
 public:
  using WindowList = std::function<std::vector<ShellWindow*>()>;
  ShellServices(const AppContext& ctx, WindowList windows);

  // True when `name` addresses a shell service (its prefix names one of the services).
  bool is_service_call(const std::string& name) const;

  // Checks the permission set for `caller`, then runs the operation. Answers exactly once.
  void call(ShellWindow& caller, bool local_page, const std::string& name, const json::Json& args, Responder respond);

 private:
  using Op = std::function<void(ShellWindow&, const json::Json&, Responder&)>;
  const AppContext& ctx_;
  WindowList windows_;
  std::map<std::string, Op> ops_;  // the operations this shell provides
};

}  // namespace vm
