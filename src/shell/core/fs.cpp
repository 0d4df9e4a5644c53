#include "shell/core/fs.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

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
  return !name.empty() && name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos && name != "." &&
         name != "..";
}

std::string join(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

namespace {

// Hands `fd`'s bytes to `sink` a bounded chunk at a time, to its end; the caller closes it.
template <typename Sink>
Status read_chunks(int fd, Sink&& sink) {
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_fail();
    }
    if (n == 0) return {};
    if (auto taken = sink(std::string_view(buf, static_cast<size_t>(n))); !taken) return taken;
  }
}

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

std::string random_hex() {
  unsigned char bytes[6];
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    static std::atomic<unsigned> counter{0};
    unsigned n = counter++ ^ static_cast<unsigned>(::getpid());
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(n >>= 3);
  }
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

}  // namespace

Result<std::string> read_file(const std::string& path) {
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (f.fd < 0) return os_fail();
  std::string data;
  auto read = read_chunks(f.fd, [&data](std::string_view chunk) -> Status {
    data.append(chunk);
    return {};
  });
  if (!read) return fail(read.error());
  return data;
}

Result<AtomicFile> AtomicFile::create(const std::string& target, unsigned mode) {
  size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  // Hidden, never a mod file name, and short enough beside a name of the longest length.
  std::string stem = "." + name.substr(0, 200) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = dir + stem + random_hex() + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 07777);
    if (fd >= 0) return AtomicFile(target, std::move(temp), fd);
    if (errno != EEXIST) return os_fail();
  }
  return fail(os_error_text(EEXIST));
}

AtomicFile::AtomicFile(std::string target, std::string temp, int fd)
    : target_(std::move(target)), temp_(std::move(temp)), fd_(fd) {}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : target_(std::move(other.target_)), temp_(std::exchange(other.temp_, {})), fd_(std::exchange(other.fd_, -1)) {}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
  if (this != &other) {
    drop();
    target_ = std::move(other.target_);
    temp_ = std::exchange(other.temp_, {});
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

AtomicFile::~AtomicFile() { drop(); }

void AtomicFile::drop() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
  fd_ = -1;
  temp_.clear();
}

Status AtomicFile::set_mode(unsigned mode) {
  if (fd_ < 0) return fail(os_error_text(EBADF));
  if (::fchmod(fd_, mode & 07777) != 0) return os_fail();
  return {};
}

Status AtomicFile::write(std::string_view data) {
  if (fd_ < 0) return fail(os_error_text(EBADF));
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_fail();
    }
    done += static_cast<size_t>(n);
  }
  return {};
}

Status AtomicFile::commit() {
  if (fd_ < 0) return fail(os_error_text(EBADF));
  if (::fsync(fd_) != 0) return os_fail();
  int closed = ::close(std::exchange(fd_, -1));
  if (closed != 0) return os_fail();
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return os_fail();
  temp_.clear();
  return {};
}

Status write_file(const std::string& path, std::string_view data, unsigned mode) {
  auto file = AtomicFile::create(path, mode);
  if (!file) return fail(file.error());
  if (auto written = file->write(data); !written) return written;
  return file->commit();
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
  // Opened without waiting for a writer, so a named pipe is refused rather than waited on.
  Fd source{::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (source.fd < 0) return os_fail();
  struct stat st;
  if (::fstat(source.fd, &st) != 0) return os_fail();
  if (!S_ISREG(st.st_mode)) return fail(std::string(kNotARegularFile));
  auto file = AtomicFile::create(to, 0600);
  if (!file) return fail(file.error());
  if (auto moded = file->set_mode(st.st_mode & 07777); !moded) return moded;
  std::uint64_t copied = 0;
  auto read = read_chunks(source.fd, [&](std::string_view chunk) -> Status {
    if (auto written = file->write(chunk); !written) return written;
    copied += chunk.size();
    return {};
  });
  if (!read) return read;
  // Changed while we read: the copy would mix two versions, so it is dropped, never committed.
  // The change time is checked too because nothing can set it back, unlike the modification time.
  struct stat after;
  if (::fstat(source.fd, &after) != 0) return os_fail();
  auto same_time = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
  if (copied != static_cast<std::uint64_t>(st.st_size) || after.st_size != st.st_size ||
      !same_time(after.st_mtim, st.st_mtim) || !same_time(after.st_ctim, st.st_ctim))
    return fail(kSourceChanged + from);
  return file->commit();
}

namespace {

// The name is taken by an entry we create exclusively (a folder may only be renamed over an empty
// folder, anything else over a file), so a second switch to the same name finds it taken.
Result<bool> rename_over_claim(const std::string& from, const std::string& to) {
  struct stat source;
  if (::lstat(from.c_str(), &source) != 0) return os_fail();
  bool folder = S_ISDIR(source.st_mode);
  Fd claim{-1};
  if (folder ? ::mkdir(to.c_str(), 0700) != 0
             : (claim.fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)) < 0) {
    if (errno == EEXIST) return false;
    return os_fail();
  }
  struct stat claimed;
  bool known = !folder && ::fstat(claim.fd, &claimed) == 0;
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  int err = errno;
  // Only our own claim goes: rmdir leaves a filled folder, the inode check another file.
  struct stat now;
  if (folder)
    ::rmdir(to.c_str());
  else if (known && ::lstat(to.c_str(), &now) == 0 && now.st_dev == claimed.st_dev && now.st_ino == claimed.st_ino)
    ::unlink(to.c_str());
  return fail(os_error_text(err));
}

}  // namespace

Result<bool> rename_no_replace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  // NFS, CIFS and some FUSE file systems refuse the flag: a hard link is as exclusive.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return os_fail();
  if (::link(from.c_str(), to.c_str()) == 0) {
    if (::unlink(from.c_str()) == 0) return true;
    int err = errno;
    ::unlink(to.c_str());  // back to the one name it had
    return fail(os_error_text(err));
  }
  if (errno == EEXIST) return false;
  // A folder, or a file system without hard links: claim the name, then rename over our claim.
  if (errno != EPERM && errno != ENOTSUP && errno != ENOSYS && errno != EMLINK) return os_fail();
  return rename_over_claim(from, to);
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

void ignore_file_size_signal() {
  // Caught by a handler that does nothing rather than ignored: an ignored signal would stay
  // ignored in the game and every other program started from here, a caught one does not.
  struct sigaction action {};
  action.sa_handler = [](int) {};
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGXFSZ, &action, nullptr);
}

}  // namespace vm::fs
