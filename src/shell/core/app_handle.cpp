/*
 * Finds the running executable through /proc/self/exe and derives the install's resource folder
 * from that executable's directory, preferring a share folder beside it over one a level up.
 */
#include "shell/core/app_handle.hpp"

#include <unistd.h>

#include <vector>

#include "shell/core/fs.hpp"

namespace vm {

std::string current_executable_path() {
  std::vector<char> buf(4096);
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  return n > 0 ? std::string(buf.data(), static_cast<size_t>(n)) : std::string();
}

std::string resource_dir_for_executable(const std::string& exe_path) {
  auto slash = exe_path.rfind('/');
  // A bare name with no slash resolves against the current folder ".".
  std::string dir = slash == std::string::npos ? "." : exe_path.substr(0, slash);
  std::string sibling = dir + "/share/velmorinth";
  if (fs::is_dir(sibling)) return sibling;
  return dir + "/../share/velmorinth";
}

}  // namespace vm
