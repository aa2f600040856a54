#pragma once
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/ErrorReporter.h"

// The renderer's invariant check with the text its report shows.
#define RenderCheck(cond, text)                                                                                        \
  do {                                                                                                                 \
    if (!(cond)) eng_assert_fail(text, __FILE__, __LINE__);                                                            \
  } while (0)
