/* JNI side of the client mod: loaded through System.loadLibrary("native-velmorinth"). */
#include <stdint.h>

#define VELMORINTH_EXPORT __attribute__((visibility("default")))

/* JNI_VERSION_1_8 without pulling in jni.h: the library needs nothing else from it. */
#define VELMORINTH_JNI_VERSION 0x00010008

VELMORINTH_EXPORT int32_t JNI_OnLoad(void* vm, void* reserved) {
  (void)vm;
  (void)reserved;
  return VELMORINTH_JNI_VERSION;
}

VELMORINTH_EXPORT const char* native_velmorinth_name(void) { return "Velmorinth Engine"; }
