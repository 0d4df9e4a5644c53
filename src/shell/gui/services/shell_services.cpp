/*
 * Builds the map from prefixed operation name to handler once, in the constructor, and routes each
 * page call through it. call checks the permission set, looks up the name and runs the handler,
 * and an exception that escapes the handler becomes a failure answer.
 */
#include "shell/gui/services/shell_services.hpp"

#include <exception>

#include "shell/gui/services/ops.hpp"

namespace vm {

using json::Json;

// ctx_ is held by reference, and the registration groups are handed its permissions and windows_
// by reference, so the AppContext must outlive every call.
ShellServices::ShellServices(const AppContext& ctx, WindowList windows) : ctx_(ctx), windows_(std::move(windows)) {
  // One registration group a file: shell and file system, dialogs, windows, application information.
  services::add_shell_and_fs_ops(ops_, ctx_.permissions);
  services::add_dialog_ops(ops_);
  services::add_window_ops(ops_);
  services::add_info_ops(ops_, ctx_, windows_);
}

bool ShellServices::is_service_call(const std::string& name) const {
  // "window.minimize" gives the prefix "window". Only the prefix is compared with the configured
  // services, so an unknown operation of a known service still counts as a service call.
  auto dot = name.find('.');
  if (dot == std::string::npos) return false;
  std::string service = name.substr(0, dot);
  for (const ServicePermissions& sp : ctx_.permissions.services)
    if (sp.service == service) return true;
  return false;
}

void ShellServices::call(ShellWindow& caller, bool local_page, const std::string& name, const Json& args,
                         Responder respond) {
  // The permission check comes before the lookup, so a disallowed call fails with the permission
  // error even when no operation has that name.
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
