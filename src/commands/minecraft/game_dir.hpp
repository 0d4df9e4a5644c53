#pragma once
// The three small game-directory commands.
#include <string>

#include "base/result.hpp"

namespace vm {

class AppHandle;

Result<std::string> detect_minecraft_dir();
Result<bool> detect_fabric_dir();
Status open_minecraft_dir(AppHandle& app);

}  // namespace vm
