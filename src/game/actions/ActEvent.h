#pragma once
#include "game/global/HeapString.h"
#include "game/pyinterface/PyFunction.h"

// A timed event of an action: when the playing animation passes its time,
// its callback runs with (entity name, event name, event time). The name
// carries the arguments of native event functions, fields separated by ':'.
class cActEvent {
public:
  explicit cActEvent(float eventTime) : time(eventTime) {}
  cActEvent(const cActEvent&) = delete;
  cActEvent& operator=(const cActEvent&) = delete;

  // Runs the callback for the entity. An event whose callback is still
  // running (it made its own action replay it) is skipped with a warning.
  void Fire(const char* entityName);
  // Discardable (int), Func (text, set only), Time (float, get only), Name
  // (text); the kind answered, 0 for another name.
  int GetSetVar(const char* name, bool set, const char** text, double* number, int* integer);

  float time;
  HeapString name{"Noname"};
  cPy_Function callback;
  cActEvent* next = nullptr;
  // Dropped instead of fired when its action is replaced before it is due.
  bool discardable = true;
};
