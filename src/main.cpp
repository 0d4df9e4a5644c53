/*
 * Hands control to vm::run and returns its result as the process exit status.
 */
#include "app/run.hpp"

int main() { return vm::run(); }
