/*
 * Three commands over the located game directory. One returns its path as text, one tells whether
 * any version folder name starts with "fabric-loader-", and one opens the directory through the
 * app handle. A failure to locate the directory is passed through unchanged by all three.
 */
#include "commands/minecraft/game_dir.hpp"

#include "game/locate.hpp"
#include "shell/core/app_handle.hpp"
#include "shell/core/fs.hpp"
#include "shell/core/utf8.hpp"

namespace vm {

Result<std::string> detect_minecraft_dir() {
  auto dir = get_mc_dir();
  if (!dir) return fail(dir.error());
  return lossy_utf8(*dir);
}

Result<bool> detect_fabric_dir() {
  auto dir = get_mc_dir();
  if (!dir) return fail(dir.error());
  std::string versions = fs::join(*dir, "versions");
  // A missing versions folder means Fabric is absent, not that an error occurred.
  if (!fs::exists(versions)) return false;
  auto entries = fs::read_dir(versions);
  if (!entries) return fail(entries.error());
  for (const auto& e : *entries)
    if (lossy_utf8(e.name).starts_with("fabric-loader-")) return true;
  return false;
}

Status open_minecraft_dir(AppHandle& app) {
  auto dir = get_mc_dir();
  if (!dir) return fail(dir.error());
  return app.open_path(*dir);
}

}  // namespace vm
