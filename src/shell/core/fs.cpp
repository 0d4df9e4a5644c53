#include "shell/core/fs.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace vm::fs {

std::string os_error_text(int err) {
  char buf[256];
  const char* text = strerror_r(err, buf, sizeof buf);
  return std::string(text) + " (os error " + std::to_string(err) + ")";
}

namespace {
std::unexpected<std::string> os_fail() { return fail(os_error_text(errno)); }
}  // namespace

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool is_dir(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_plain_name(std::string_view name) {
  return name.find('/') == std::string_view::npos && name != "." && name != "..";
}

std::string join(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

Result<std::string> read_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return os_fail();
  std::string data;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return fail(os_error_text(err));
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return data;
}

Status write_file(const std::string& path, std::string_view data, unsigned mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return os_fail();
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return fail(os_error_text(err));
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) return os_fail();
  return {};
}

Status create_dir_all(const std::string& path) {
  if (path.empty()) return fail(os_error_text(ENOENT));
  std::string partial;
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = path.find('/', pos + 1);
    partial = path.substr(0, pos);
    if (partial.empty()) continue;
    if (::mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return os_fail();
  }
  if (!is_dir(path)) return fail(os_error_text(EEXIST));
  return {};
}

Status copy_file(const std::string& from, const std::string& to) {
  auto data = read_file(from);
  if (!data) return fail(data.error());
  struct stat st;
  unsigned mode = ::stat(from.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  if (auto written = write_file(to, *data, mode); !written) return written;
  // The umask trims the mode of a new file and an existing one keeps its own: set it exactly.
  if (::chmod(to.c_str(), mode) != 0) return os_fail();
  return {};
}

Status rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return os_fail();
  return {};
}

Status remove_file(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return os_fail();
  return {};
}

Result<Metadata> metadata(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return os_fail();
  Metadata m;
  m.is_dir = S_ISDIR(st.st_mode);
  m.is_file = S_ISREG(st.st_mode);
  m.size = static_cast<std::uint64_t>(st.st_size);
  m.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  return m;
}

Result<std::vector<DirEntry>> read_dir(const std::string& path) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
  if (!dir) return os_fail();
  std::vector<DirEntry> entries;
  for (;;) {
    errno = 0;  // readdir reports an error only through errno
    dirent* e = ::readdir(dir.get());
    if (!e) break;
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back({name, join(path, name)});
  }
  if (errno != 0) return os_fail();
  return entries;
}

}  // namespace vm::fs
