#pragma once
// File helpers with the system's error texts: "No such file or directory (os error 2)".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace vm::fs {

inline constexpr const char* kNotARegularFile = "Not a regular file";

// The system's description of `err` followed by " (os error N)".
std::string os_error_text(int err);

// A path exists when its metadata can be read with links followed; any error means absent.
bool exists(const std::string& path);
bool is_dir(const std::string& path);  // stat following links

// A name used as one file inside a folder: refuses the empty name, "/" and NUL anywhere, "." and "..".
bool is_plain_name(std::string_view name);

std::string join(std::string_view dir, std::string_view name);

// A new file written beside `target` (created exclusively in the same folder, mode set before any
// byte) and renamed over it on commit(): a reader sees the old or the new file, a link at the
// target is replaced and never followed, and the old file stays whole on any failure. Dropped
// (the temporary file removed) unless committed.
class AtomicFile {
 public:
  // `mode` is the new file's permission bits, trimmed by the umask as for any new file.
  static Result<AtomicFile> create(const std::string& target, unsigned mode = 0644);
  AtomicFile(AtomicFile&&) noexcept;
  AtomicFile& operator=(AtomicFile&&) noexcept;
  ~AtomicFile();
  Status set_mode(unsigned mode);       // exact bits, the umask not applied
  Status write(std::string_view data);  // appends
  Status commit();                      // flush (fsync), rename over the target

 private:
  AtomicFile(std::string target, std::string temp, int fd);
  void drop();
  std::string target_;
  std::string temp_;
  int fd_ = -1;
};

Result<std::string> read_file(const std::string& path);
// Replaces the whole file through an AtomicFile; `mode` applies to the new file.
Status write_file(const std::string& path, std::string_view data, unsigned mode = 0644);
Status create_dir_all(const std::string& path);
// Reads a regular file (anything else is refused before a byte is read) and writes it to `to`
// through an AtomicFile with the source's permission bits, a bounded chunk at a time. The open
// file's size and modification and change times are taken before the first read and after the
// last: a change of its size, a write to its bytes through any path, a change of its inode's
// metadata (times set, mode, owner, link count), or a read giving other than its size in bytes
// fails with kSourceChanged followed by `from`, and `to` is left as it was. Not seen: a same-size
// change within the clock tick of the file's previous change (the times have the file-system
// clock's granularity), and a change after that last check. A rename over `from` during the copy
// leaves the old file open; its unlinking changes its change time, so the copy is refused (or,
// within that clock tick, is the old file whole).
Status copy_file(const std::string& from, const std::string& to);
inline constexpr const char* kSourceChanged = "Source file changed while it was copied: ";
// Renames `from` to `to` unless an entry named `to` exists (any kind, a dangling link included),
// which is never replaced: answers false then, with nothing renamed.
Result<bool> rename_no_replace(const std::string& from, const std::string& to);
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

// Lets a write past the file-size limit fail with "File too large (os error 27)" instead of
// ending the process (SIGXFSZ); programs started later still get the signal's default. Called at
// start-up, before any thread exists.
void ignore_file_size_signal();

}  // namespace vm::fs
