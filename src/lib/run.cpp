#include "lib/run.hpp"

#include <cstdio>

namespace vm {

int run() {
  std::fprintf(stderr, "the window shell is not built yet\n");
  return 101;
}

}  // namespace vm
