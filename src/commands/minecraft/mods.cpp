#include "commands/minecraft/mods.hpp"

#include "commands/minecraft/game_dir.hpp"
#include "shell/core/dirs.hpp"
#include "shell/core/fs.hpp"

namespace vm {

Status check_mod_filename(const std::string& name) {
  if (!fs::is_plain_name(name)) return fail(kInvalidModFilename);
  return {};
}

Result<std::string> mod_store_dir() {
  auto app = dirs::app_data_dir();
  if (!app) return fail(dirs::kNoAppDataDir);
  return fs::join(*app, "mods");
}

Status copy_mod_to_minecraft(const std::string& filename) {
  if (auto ok = check_mod_filename(filename); !ok) return ok;
  auto store = mod_store_dir();
  if (!store) return fail(store.error());
  std::string source = fs::join(*store, filename);
  if (!fs::exists(source)) return {};
  auto game = get_mc_dir();
  if (!game) return fail(game.error());
  std::string mods = fs::join(*game, "mods");
  if (auto made = fs::create_dir_all(mods); !made) return made;
  std::string target = fs::join(mods, filename);
  if (fs::exists(target)) return {};
  return fs::copy_file(source, target);
}

}  // namespace vm
