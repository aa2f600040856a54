#include "game/engine3d/util/EngineAssert.h"

#include "game/engine3d/util/ErrorReporter.h"
#include "game/global/GVarsCore.h"

#include <cstdlib>

void eng_assert_fail(const char* expression, const char* sourceFile, int line) {
  // A broken invariant always gets its report into the log.
  gvDebug = 2;
  report_error_text(1, "%sassert%s( %s )\nfichero: %s\nl\xED" "nea %d", "", "2", expression, sourceFile, line);
  // Severity 1 never comes back, unless a handler chose to; end here anyway.
  std::exit(-1);
}
