// Linked into rename_fallback_test only, in place of the C library's calls: a file system without
// RENAME_NOREPLACE and without hard links (as some network and FUSE mounts are), so
// rename_no_replace takes its last path.
// A rename whose source name contains "refuse-rename" fails with EIO, to reach the clean-up.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>

int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags) {
  (void)olddirfd, (void)oldpath, (void)newdirfd, (void)newpath, (void)flags;
  errno = EINVAL;
  return -1;
}

int link(const char* oldpath, const char* newpath) {
  (void)oldpath, (void)newpath;
  errno = EPERM;
  return -1;
}

int rename(const char* oldpath, const char* newpath) {
  if (strstr(oldpath, "refuse-rename")) {
    errno = EIO;
    return -1;
  }
  int (*real)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  return real(oldpath, newpath);
}
