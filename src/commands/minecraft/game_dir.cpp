#include "commands/minecraft/game_dir.hpp"

#include "shell/core/dirs.hpp"
#include "shell/core/fs.hpp"

namespace vm {

Result<std::string> get_mc_dir() {
  auto home = dirs::home_dir();
  if (!home) return fail(dirs::kNoHomeDir);
  static const char* const candidates[] = {
      ".minecraft",
      ".var/app/com.mojang.Minecraft/data/minecraft",
      "snap/minecraft/current/.minecraft",
  };
  for (const char* candidate : candidates) {
    std::string path = fs::join(*home, candidate);
    if (fs::exists(path)) return path;
  }
  return fs::join(*home, ".minecraft");
}

}  // namespace vm
