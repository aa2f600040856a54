#pragma once
// How a script function may answer, for the targets that call them: a value
// with no error pending, or no value with the error that says why. A few
// functions refuse some calls with no value and no error (the interpreter
// then raises its SystemError in the script); that is their defined answer,
// not a fault.

#include "game/pyinterface/ScriptPython.h"

#include <cstring>

// The functions whose refusal is no value without an error.
inline bool RefusesWithoutError(const char* module, const char* function) {
  static const char* const kFunctions[][2] = {
      {"Olvex", "Get"},           {"Olvex", "Def"},          {"Olvex", "Des"},           {"Olvex", "Set"},
      {"Olvex", "UsrEntity"},     {"Olvex", "EntityListSet"}, {"Olvex", "EntityListGet"}, {"OAct", "SetCls"},
      {"OLogic", "SetCharState"}, {"OAI", "EnableAIVehicle"}, {"OAI", "EnableAIChar"},   {"ONet", "ModifyUsrData"},
      {"OWeap", "SetSAmmo"},
  };
  for (const auto& f : kFunctions)
    if (std::strcmp(f[0], module) == 0 && std::strcmp(f[1], function) == 0) return true;
  return false;
}

// Whether a handler called directly answered as a script function may.
inline bool AnsweredWell(const char* module, const char* function, PyObject* answer) {
  const bool pending = PyErr_Occurred() != nullptr;
  if (answer) return !pending;
  return pending || RefusesWithoutError(module, function);
}
