#pragma once
#include "game/pyinterface/PyFunction.h"

#include <gtest/gtest.h>

#include <string>

// Runs a native event function as a timed event does: the entity name, the
// event name and the event's time.
inline void CallEvent(const char* function, const char* entity, const char* event) {
  cPy_Function f;
  ASSERT_TRUE(f.SetFunc((std::string("!") + function).c_str())) << function;
  f.AddParamString(entity);
  f.AddParamString(event);
  f.AddParamFloat(0.25f);
  f.Execute();
}
