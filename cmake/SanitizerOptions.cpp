// Built into every program of a sanitizer build. Leaks are reported for the
// program's own code; the graphics, window and interpreter libraries keep
// process-lifetime allocations that are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libSDL2\n"
         "leak:libGL\n"
         "leak:libGLX\n"
         "leak:libEGL\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:swrast_dri\n"
         "leak:libdbus\n"
         "leak:libpython3\n"
         "leak:libfontconfig\n"
         "leak:libX11\n";
}

extern "C" const char* __asan_default_options() { return "abort_on_error=0:detect_odr_violation=0"; }
