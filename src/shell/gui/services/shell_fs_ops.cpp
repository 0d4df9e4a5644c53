// shell.open and fs.*: addresses handed to the desktop, and the file system within its scope.
#include "shell/gui/services/ops.hpp"
#include "shell/gui/services/shell_open.hpp"

namespace vm::services {

// Each op reads its own arguments and answers through `r` once on every path; a bad argument is
// answered as a failure before anything is opened or touched.
void add_shell_and_fs_ops(Ops& ops, const PermissionSet& permissions) {
  ops["shell.open"] = [](ShellWindow&, const Json& args, Responder& r) {
    auto path = text_arg(args, "path", "shell.open");
    if (!path) return r(fail(path.error()));
    auto with = opt_text_arg(args, "with", "shell.open");
    if (!with) return r(fail(with.error()));
    r(to_answer(open_address(*path, *with)));
  };
  for (const char* name : {"exists", "read_dir", "read_file", "read_text_file", "read_text_file_lines", "mkdir"}) {
    std::string op = std::string("fs.") + name;
    // `op` is captured by value because the loop's string is rebuilt each round, and `permissions`
    // by reference, so the permission set must outlive this map. The path is checked first, so a
    // forbidden path answers "forbidden path".
    ops[op] = [op, &permissions](ShellWindow&, const Json& args, Responder& r) {
      auto path = text_arg(args, "path", op);
      if (!path) return r(fail(path.error()));
      if (!permissions.fs_path_allowed(*path)) return r(fail("forbidden path: " + *path));
      r(fail(op + " is not supported"));
    };
  }
}

}  // namespace vm::services
