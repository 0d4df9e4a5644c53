/*
 * Saves and loads the signed-in game profile as one JSON file in the app data directory.
 * save_profile builds the text through to_json and profile_file_text and writes it; load_profile
 * resolves the same path, reads the file and parses it strictly. Nothing is kept between calls, so
 * each load reads the file again.
 */
#include "game/account_store.hpp"

#include "shell/core/dirs.hpp"
#include "shell/core/fs.hpp"

namespace vm {

namespace {
constexpr const char* kProfileFile = "minecraft_token.json";
}  // namespace

void to_json(json::OJson& out, const MinecraftProfile& profile) {
  // Assigning a fresh object first drops anything out held before, so only these three keys end up
  // in it.
  out = json::OJson::object();
  out["username"] = profile.username;
  out["uuid"] = profile.uuid;
  out["access_token"] = profile.access_token;
}

// Sample: {"username":"Steve","uuid":"063369d4c98bb926ac9626115ecc4fad","access_token":"eyJ..."}
Result<MinecraftProfile> parse_profile(std::string_view text) {
  // Parsing happens before the reader is built, so text that is not JSON fails with the parser's
  // error rather than a field error.
  auto value = json::parse_strict(text);
  if (!value) return fail(value.error());
  MinecraftProfile profile;
  json::ObjectReader r(*value, "struct MinecraftProfile");
  // The reads chain on one reader, and finish hands back either the filled profile or the reader's
  // error.
  r.read("username", profile.username).read("uuid", profile.uuid).read("access_token", profile.access_token);
  return r.finish(std::move(profile));
}

std::string profile_file_text(const MinecraftProfile& profile) {
  json::OJson out;
  to_json(out, profile);
  // The fields come from parsed JSON and are valid UTF-8; replace guards against anything else.
  return out.dump(-1, ' ', false, json::OJson::error_handler_t::replace);
}

Result<std::string> profile_file_path() {
  auto app = dirs::app_data_dir();
  if (!app) return fail(dirs::kNoAppDataDir);
  return fs::join(*app, kProfileFile);
}

std::optional<MinecraftProfile> load_profile() {
  // Each of the three failure points (no path, unreadable file, invalid content) returns nullopt
  // and drops the error text, so a caller cannot tell a missing file from a corrupt one.
  auto path = profile_file_path();
  if (!path) return std::nullopt;
  auto text = fs::read_file(*path);
  if (!text) return std::nullopt;
  auto profile = parse_profile(*text);
  if (!profile) return std::nullopt;
  return std::move(*profile);
}

Status save_profile(const MinecraftProfile& profile) {
  auto app = dirs::app_data_dir();
  if (!app) return fail(dirs::kNoAppDataDir);
  // The data directory may not exist yet on a first save; the error from creating it is returned
  // unchanged.
  if (auto made = fs::create_dir_all(*app); !made) return made;
  // This is the same directory and file name that profile_file_path joins, so load_profile reads
  // what this writes.
  std::string path = fs::join(*app, kProfileFile);
  std::string text = profile_file_text(profile);

  // Replaced whole, never rewritten in place; the new file is readable by the owner alone.
  return fs::write_file(path, text, 0600);
}

}  // namespace vm
