#pragma once
// How our web views paint and what they are set up to do, in one place: the shell uses it for its
// windows, and the bench's floor program for the bare web view it compares the shell against.
#include <webkit2/webkit2.h>


namespace vm {

// True when accelerated compositing could only run on a software rasteriser: no GPU render node,
// or software GL forced.
bool gpu_unavailable();

// Sets the variables that make gtk_init and the web processes paint on the CPU without loading
// GL, unless the user set them, for the shell alone: the programs it starts do not inherit them.
void set_cpu_painting_environment();

// Settings of a new web view. `embedded_page` marks the view of the page carried in the binary.
WebKitSettings* new_view_settings(bool cpu_rendering, bool embedded_page);

}  // namespace vm
