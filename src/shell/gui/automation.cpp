// The shipped build: no automation, no start-up reports.
#include "shell/gui/automation.hpp"

namespace vm::automation {

bool driven() { return false; }

void allow(WebKitWebContext*, const AppIdentity&, Windows) {}

void prepare_view(ShellWindow&, WebKitUserContentManager*, WebKitSettings*) {}

void view_created(ShellWindow&) {}

}  // namespace vm::automation
