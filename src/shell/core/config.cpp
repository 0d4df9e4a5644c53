/*
 * Parses and prints strict MAJOR.MINOR.PATCH versions, joins content security policy directives
 * into one header value, and answers the permission set's queries. A check requires, in order, a
 * local page when local_pages_only is set, a listed window, and a grant in any service. The
 * file-system scope matches whole leading folders, so "/data" covers "/data/x" but not
 * "/database".
 */
#include "shell/core/config.hpp"

#include <algorithm>

namespace vm {

std::string Version::text() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

Result<Version> parse_version(const std::string& text) {
  unsigned parts[3] = {0, 0, 0};
  std::size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    std::size_t start = pos;
    unsigned long value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      value = value * 10 + static_cast<unsigned>(text[pos] - '0');
      // The check runs after every digit, so the running value never grows far past 32 bits before
      // the parse fails.
      if (value > 0xFFFFFFFFul) return fail("version number too large: " + text);
      ++pos;
    }
    if (pos == start) return fail("not a semantic version: " + text);
    // "01.2.3" fails here, but a lone "0" is accepted.
    if (pos - start > 1 && text[start] == '0') return fail("leading zero in version: " + text);
    parts[i] = static_cast<unsigned>(value);
    if (i < 2) {
      if (pos >= text.size() || text[pos] != '.') return fail("not a semantic version: " + text);
      ++pos;
    }
  }
  if (pos != text.size()) return fail("not a semantic version: " + text);
  return Version{parts[0], parts[1], parts[2]};
}

std::string ContentSecurityPolicy::header_value() const {
  std::string out;
  for (const CspDirective& d : directives) {
    // Directives are joined with "; ", and each source follows its name after a space; with no
    // directives the value is empty.
    if (!out.empty()) out += "; ";
    out += d.name;
    for (const std::string& s : d.sources) out += " " + s;
  }
  return out;
}

namespace {

bool contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

bool PermissionSet::known(const std::string& operation) const {
  for (const ServicePermissions& sp : services)
    if (contains(sp.operations, operation)) return true;
  return false;
}

Status PermissionSet::check(const std::string& operation, const Caller& caller) const {
  if (local_pages_only && !caller.local) return fail(operation + " not allowed on remote pages");
  if (!contains(windows, caller.window)) return fail(operation + " not allowed on window `" + caller.window + "`");
  for (const ServicePermissions& sp : services)
    if (contains(sp.granted, operation)) return {};
  return fail(operation + " not allowed on window `" + caller.window + "`");
}

bool PermissionSet::fs_path_allowed(const std::string& path) const {
  // Plain prefix scope: a path is inside when an allowed entry is a leading folder of it and no
  // forbidden entry is. With nothing allowed, nothing is inside.
  auto under = [&](const std::string& root) {
    if (root.empty()) return false;
    if (path == root) return true;
    // A root that already ends in "/" is used as it is, so "/a/" matches "/a/b" but not "/a"
    // itself.
    std::string prefix = root.back() == '/' ? root : root + "/";
    return path.rfind(prefix, 0) == 0;
  };
  bool allowed = std::any_of(fs_scope_allow.begin(), fs_scope_allow.end(), under);
  bool denied = std::any_of(fs_scope_deny.begin(), fs_scope_deny.end(), under);
  return allowed && !denied;
}

}  // namespace vm
