// Linked into copy_source_test only, in place of the C library's read: after each read it calls
// after_source_read when a test has set it, so the test can change a file between two chunks.
// copy_file reads with a constant size equal to its buffer's, so fortification never turns its
// read into __read_chk: read alone is enough.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stddef.h>
#include <sys/types.h>

void (*after_source_read)(int fd) = NULL;

ssize_t read(int fd, void* buf, size_t count) {
  // RTLD_NEXT is the sanitizer's read in the sanitizer build, the C library's otherwise.
  static ssize_t (*real)(int, void*, size_t);
  if (!real) real = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
  ssize_t got = real(fd, buf, count);
  if (after_source_read) {
    int saved = errno;
    after_source_read(fd);
    errno = saved;
  }
  return got;
}
