// Built into every program of a sanitizer build. Leak checking is off: the
// software rasteriser allocates from code it generates at run time, whose
// frames no suppression can name, and a report at exit would fail every test
// that draws.
extern "C" const char* __asan_default_options() { return "detect_leaks=0:abort_on_error=0:detect_odr_violation=0"; }
