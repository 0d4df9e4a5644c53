/*
 * Copies the preset's files from the install's resources folder into the mod store and then into
 * the game's mods folder, and reports whether they are present. Each check looks in both the mod
 * store and the game's mods folder. A check fails only when one of those two places cannot be
 * resolved.
 */
#include "commands/preset/preset.hpp"

#include "game/locate.hpp"
#include "game/mod_files.hpp"
#include "shell/core/app_handle.hpp"
#include "shell/core/fs.hpp"

namespace vm {

void to_json(json::OJson& out, const PresetHealth& health) {
  out = json::OJson::object();
  out["fabric_api_installed"] = health.fabric_api_installed;
  out["needs_repair"] = health.needs_repair;
  out["preset_installed"] = health.preset_installed;
}

// A copy already in the mod store is kept as it is and not refreshed from the resources. The step
// into the game's mods folder runs either way.
Status copy_resource_to_mods(const AppHandle& app, const std::string& name) {
  std::string resource_dir = app.resource_dir();
  if (resource_dir.empty()) return fail("Failed to get resource dir: unknown path");
  std::string resource = fs::join(fs::join(resource_dir, "resources"), name);
  if (!fs::exists(resource)) return fail("Resource not found: " + name);
  auto store = mod_store_dir();
  if (!store) return fail(store.error());
  if (auto made = fs::create_dir_all(*store); !made) return made;
  std::string stored = fs::join(*store, name);
  if (!fs::exists(stored))
    if (auto copied = fs::copy_file(resource, stored); !copied) return copied;
  return copy_mod_to_minecraft(name);
}

Result<std::string> install_preset_mod(const AppHandle& app) {
  // Files go in kPresetFiles order and the loop stops at the first failure. Files copied before
  // that failure stay in place.
  for (const char* name : kPresetFiles)
    if (auto done = copy_resource_to_mods(app, name); !done) return fail(done.error());
  return std::string(kPresetName);
}

namespace {

struct PresetPlaces {
  std::string store;
  std::string game;
};

// Both places must resolve; if either lookup fails, the whole check fails with that error.
Result<PresetPlaces> preset_places() {
  auto store = mod_store_dir();
  if (!store) return fail(store.error());
  auto game = get_mc_dir();
  if (!game) return fail(game.error());
  return PresetPlaces{*store, fs::join(*game, "mods")};
}

bool preset_installed(const PresetPlaces& at) {
  // In this order; the first hit ends the test. libnative-velmorinth.so takes part in none.
  for (const char* name : {"velmorinth-nativ-core.so", "velmorinth-v1.jar"})
    for (const std::string* dir : {&at.store, &at.game})
      if (fs::exists(fs::join(*dir, name))) return true;
  return false;
}

}  // namespace

Result<bool> is_preset_installed() {
  auto at = preset_places();
  if (!at) return fail(at.error());
  return preset_installed(*at);
}

Result<PresetHealth> check_preset_health() {
  auto at = preset_places();
  if (!at) return fail(at.error());
  PresetHealth health;
  health.preset_installed = preset_installed(*at);
  // A copy in either place counts as installed.
  health.fabric_api_installed =
      fs::exists(fs::join(at->store, "fabric-api.jar")) || fs::exists(fs::join(at->game, "fabric-api.jar"));
  // Example: the preset is found and fabric-api.jar is missing, so repair is needed. With no
  // preset found, this is always false.
  health.needs_repair = health.preset_installed && !health.fabric_api_installed;
  return health;
}

}  // namespace vm
