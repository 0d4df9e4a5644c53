/*
 * Resolves the mod store and the game's mods folder, copies a stored mod into the game's folder,
 * and renames mods between their enabled and disabled names. copy_mod_to_minecraft checks the name
 * with check_mod_filename before joining it to any path. The switch names come from strip_all,
 * which removes repeated suffixes. Each call resolves the directories anew.
 */
#include "game/mod_files.hpp"

#include "game/locate.hpp"
#include "shell/core/dirs.hpp"
#include "shell/core/fs.hpp"

namespace vm {

namespace {

std::string strip_all(std::string_view name, std::string_view suffix) {
  while (name.ends_with(suffix)) name.remove_suffix(suffix.size());
  return std::string(name);
}

}  // namespace

Result<std::string> game_mods_dir() {
  auto game = get_mc_dir();
  if (!game) return fail(game.error());
  return fs::join(*game, "mods");
}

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
  // Checking first keeps a name holding "/" or equal to ".." from being joined onto the store or
  // mods folder.
  if (auto ok = check_mod_filename(filename); !ok) return ok;
  auto store = mod_store_dir();
  if (!store) return fail(store.error());
  std::string source = fs::join(*store, filename);
  // A source missing from the store returns success without touching the mods folder.
  if (!fs::exists(source)) return {};
  auto mods = game_mods_dir();
  if (!mods) return fail(mods.error());
  if (auto made = fs::create_dir_all(*mods); !made) return made;
  std::string target = fs::join(*mods, filename);
  // An existing target is left as it is and counts as success, so the copy never overwrites.
  if (fs::exists(target)) return {};
  return fs::copy_file(source, target);
}

Result<bool> switch_mod_file(const std::string& mods_dir, const std::string& name, const std::string& new_name) {
  return fs::rename_no_replace(fs::join(mods_dir, name), fs::join(mods_dir, new_name));
}

std::string switch_blocked_text(const std::string& name, const std::string& new_name) {
  return "Cannot switch " + name + ": " + new_name + " already exists";
}

// "a.jar" gives "a.jar.disabled"; a name without ".jar" still gains the suffix: "a" gives
// "a.jar.disabled".
std::string disabled_name(std::string_view name) { return strip_all(name, ".jar") + ".jar.disabled"; }
// A name lacking ".jar.disabled" still gains ".jar": "a.jar" gives "a.jar.jar".
std::string enabled_name(std::string_view name) { return strip_all(name, ".jar.disabled") + ".jar"; }

}  // namespace vm
