/*
 * Writes one mod file entry for the page as a fresh JSON object with its keys in field order.
 */
#include "models/mod_info.hpp"

namespace vm {

void to_json(json::OJson& out, const ModInfo& info) {
  out = json::OJson::object();
  out["filename"] = info.filename;
  out["size"] = info.size;
  out["last_modified"] = info.last_modified;
  out["enabled"] = info.enabled;
}

}  // namespace vm
