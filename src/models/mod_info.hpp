#pragma once
// One mod file of the game's mods folder, as the page lists it.
#include <cstdint>
#include <string>

#include "shell/core/json_read.hpp"

namespace vm {

struct ModInfo {
  std::string filename;        // decoded as UTF-8, invalid sequences replaced
  std::uint64_t size = 0;      // bytes, links followed
  std::int64_t last_modified = 0;  // whole seconds since the Unix epoch
  bool enabled = false;        // the name ends in ".jar"
};

// Keys in the order filename, size, last_modified, enabled.
void to_json(json::OJson& out, const ModInfo& info);

}  // namespace vm
