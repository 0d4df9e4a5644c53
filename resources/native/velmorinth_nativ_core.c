/* Native core of the client mod: version and a liveness probe for the agent. */
#include <stdint.h>

#define VELMORINTH_EXPORT __attribute__((visibility("default")))

VELMORINTH_EXPORT const char* velmorinth_core_version(void) { return "1.0.0"; }

VELMORINTH_EXPORT int32_t velmorinth_core_ping(int32_t value) { return value + 1; }
