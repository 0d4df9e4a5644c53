// The test build: nothing leaves the process; each opened address is appended to the file named by
// VELMORINTH_TEST_OPEN_LOG (one line each; "\t" and the program when one is named).
#include "shell/gui/services/desktop_opener.hpp"

#include <cstdlib>
#include <fstream>

namespace vm {

namespace {

Status record_open(const std::string& line) {
  if (const char* log = std::getenv("VELMORINTH_TEST_OPEN_LOG"); log && *log) {
    std::ofstream out(log, std::ios::app);
    out << line << "\n";
    if (!out) return fail(std::string("could not write ") + log);
  }
  return {};
}

}  // namespace

Status launch_uri(const std::string& uri) { return record_open(uri); }

Status launch_with(const std::string& program, const std::string& address) { return record_open(address + "\t" + program); }

Status open_local_path(const std::string& path) { return record_open(path); }

}  // namespace vm
