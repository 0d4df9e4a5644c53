#include "lib/run.hpp"

int main() { return vm::run(); }
