#pragma once
// The preset: the product's client mod, its two native libraries and the Fabric API, copied from
// the install's resources into the mod store and from there into the game's mods folder.
#include <array>
#include <string>

#include "base/result.hpp"
#include "shell/core/json_read.hpp"

namespace vm {

class AppHandle;

// In installation order.
inline constexpr std::array<const char*, 4> kPresetFiles = {
    "fabric-api.jar",
    "velmorinth-v1.jar",
    "velmorinth-nativ-core.so",
    "libnative-velmorinth.so",
};
inline constexpr const char* kPresetName = "Velmorinth Engine";

struct PresetHealth {
  bool fabric_api_installed = false;
  bool needs_repair = false;
  bool preset_installed = false;
};

// Keys in sorted order: fabric_api_installed, needs_repair, preset_installed.
void to_json(json::OJson& out, const PresetHealth& health);

// Copies resources/<name> into the mod store (unless there) and then into the game's mods folder.
Status copy_resource_to_mods(const AppHandle& app, const std::string& name);

// Commands.
Result<std::string> install_preset_mod(const AppHandle& app);
Result<bool> is_preset_installed();
Result<PresetHealth> check_preset_health();

}  // namespace vm
