// Pixel-watch timer of the bench, and two small X helpers it needs.
//
//   velmorinth-pixel-watch watch X Y RRGGBB TIMEOUT_MS -- PROGRAM [ARGS...]
//     Starts PROGRAM in a process group of its own and reads the screen pixel (X, Y) every 2 ms
//     until it takes the colour RRGGBB (each channel within 3). Prints "<ms from start> <pid>"
//     and leaves the program running (its group id is the pid). When the colour does not come
//     in time or the program ends, kills the group and exits with 1.
//   velmorinth-pixel-watch sample X Y
//     Prints the pixel's colour as RRGGBB.
//   velmorinth-pixel-watch hold-focus
//     Maps a small window, gives it the input focus, prints "ready" and stays until killed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

long read_pixel(Display* dpy, int x, int y) {
  XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return -1;
  long pixel = static_cast<long>(XGetPixel(image, 0, 0)) & 0xffffff;
  XDestroyImage(image);
  return pixel;
}

bool near(long a, long b) {
  for (int shift = 0; shift < 24; shift += 8) {
    long d = ((a >> shift) & 0xff) - ((b >> shift) & 0xff);
    if (d < -3 || d > 3) return false;
  }
  return true;
}

double now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int watch(Display* dpy, int x, int y, long colour, double timeout_ms, char** program) {
  double started = now_ms();
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    return 1;
  }
  if (pid == 0) {
    setpgid(0, 0);
    dup2(2, 1);  // our own output is the result line only
    execvp(program[0], program);
    std::perror(program[0]);
    _exit(127);
  }
  setpgid(pid, pid);
  timespec tick{0, 2'000'000};
  while (true) {
    long pixel = read_pixel(dpy, x, y);
    double elapsed = now_ms() - started;
    if (pixel >= 0 && near(pixel, colour)) {
      std::printf("%.1f %d\n", elapsed, static_cast<int>(pid));
      return 0;
    }
    int status;
    bool ended = waitpid(pid, &status, WNOHANG) == pid;
    if (ended || elapsed > timeout_ms) {
      kill(-pid, SIGKILL);
      std::fprintf(stderr, "%s: pixel %d,%d is %06lx, not %06lx, after %.0f ms\n",
                   ended ? "the program ended" : "timed out", x, y, pixel, colour, elapsed);
      return 1;
    }
    nanosleep(&tick, nullptr);
  }
}

int hold_focus(Display* dpy) {
  Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 320, 200, 0, 0, 0x303030);
  XStoreName(dpy, w, "bench focus holder");
  XSelectInput(dpy, w, StructureNotifyMask);
  XMapRaised(dpy, w);
  for (XEvent e;;) {
    XNextEvent(dpy, &e);
    if (e.type == MapNotify) break;
  }
  XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
  XSync(dpy, False);
  std::printf("ready\n");
  std::fflush(stdout);
  for (XEvent e;;) XNextEvent(dpy, &e);
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "cannot open display\n");
    return 2;
  }
  if (mode == "watch" && argc > 7 && std::strcmp(argv[6], "--") == 0) {
    return watch(dpy, std::atoi(argv[2]), std::atoi(argv[3]), std::strtol(argv[4], nullptr, 16), std::atof(argv[5]),
                 argv + 7);
  }
  if (mode == "sample" && argc == 4) {
    std::printf("%06lx\n", read_pixel(dpy, std::atoi(argv[2]), std::atoi(argv[3])));
    return 0;
  }
  if (mode == "hold-focus") return hold_focus(dpy);
  std::fprintf(stderr, "usage: %s watch X Y RRGGBB TIMEOUT_MS -- PROGRAM [ARGS...] | sample X Y | hold-focus\n", argv[0]);
  return 2;
}
