#pragma once
// The saved game account: Velmorinth/minecraft_token.json in the data directory, mode 0600.
// The file is the only store; every reader reads it again.
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "shell/core/json_read.hpp"

namespace vm {

struct MinecraftProfile {
  std::string username;
  std::string uuid;
  std::string access_token;  // secret: never logged, never part of an error text
};

// Keys in the order username, uuid, access_token.
void to_json(json::OJson& out, const MinecraftProfile& profile);

// Strict reader of the file's content ("struct MinecraftProfile" in its messages).
Result<MinecraftProfile> parse_profile(std::string_view text);

// The file's content: one compact JSON object, UTF-8 as is, no trailing newline.
std::string profile_file_text(const MinecraftProfile& profile);

// Path of the profile file; fails with "Could not find app data dir".
Result<std::string> profile_file_path();

// The saved profile, or none when missing, unreadable or invalid. Never fails.
std::optional<MinecraftProfile> load_profile();

// Writes the profile file (owner-only permissions, rewritten in place).
Status save_profile(const MinecraftProfile& profile);

}  // namespace vm
