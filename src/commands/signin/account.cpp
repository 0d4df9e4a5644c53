/*
 * Reads the saved game profile or deletes its file; logging out when no file exists succeeds and
 * changes nothing.
 */
#include "commands/signin/account.hpp"

#include "shell/core/fs.hpp"

namespace vm {

Result<std::optional<MinecraftProfile>> get_mc_profile() { return load_profile(); }

Status logout_mc_profile() {
  auto path = profile_file_path();
  if (!path) return fail(path.error());
  if (!fs::exists(*path)) return {};
  return fs::remove_file(*path);
}

}  // namespace vm
