#pragma once
// Hands addresses and files to the desktop. The shipped build's opener (desktop_opener.cpp) starts
// the desktop's default handler or the named program; the test build's
// (gui/test_build/services/desktop_opener.cpp) only records what would have been opened.
#include <string>

#include "base/result.hpp"

namespace vm {

// Opens `uri` with the desktop's default handler.
Status launch_uri(const std::string& uri);
// Opens `address` with `program` (run with an argument vector, never through a shell).
Status launch_with(const std::string& program, const std::string& address);
// Opens a local file or folder with the desktop's default handler.
Status open_local_path(const std::string& path);

}  // namespace vm
