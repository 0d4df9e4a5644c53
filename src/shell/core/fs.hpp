#pragma once
// File helpers with the system's error texts: "No such file or directory (os error 2)".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.hpp"

namespace vm::fs {

// The system's description of `err` followed by " (os error N)".
std::string os_error_text(int err);

// A path exists when its metadata can be read with links followed; any error means absent.
bool exists(const std::string& path);
bool is_dir(const std::string& path);  // stat following links

// A name used as one file inside a folder: refuses "/" anywhere, "." and "..".
bool is_plain_name(std::string_view name);

std::string join(std::string_view dir, std::string_view name);

Result<std::string> read_file(const std::string& path);
// Writes the whole file, creating or truncating it; `mode` applies when the file is created.
Status write_file(const std::string& path, std::string_view data, unsigned mode = 0644);
Status create_dir_all(const std::string& path);
Status copy_file(const std::string& from, const std::string& to);
Status rename(const std::string& from, const std::string& to);
Status remove_file(const std::string& path);

struct Metadata {
  bool is_dir = false;
  bool is_file = false;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // whole seconds since the Unix epoch
};
Result<Metadata> metadata(const std::string& path);  // links followed

struct DirEntry {
  std::string name;
  std::string path;
};
// Entries of a folder without "." and "..", in the order the system gives them.
Result<std::vector<DirEntry>> read_dir(const std::string& path);

}  // namespace vm::fs
