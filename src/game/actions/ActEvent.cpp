/*
 * Runs an event's callback with its three parameters and answers its properties, which
 * cAction::GetSetVar passes on without their "Event" prefix: "EventTime" arrives as "Time".
 */
#include "game/actions/ActEvent.h"

#include "game/actions/ActVar.h"
#include "game/global/Log.h"

void cActEvent::Fire(const char* entityName) {
  if (!callback.IsSet()) return;
  if (callback.IsRunning()) {
    LogWarning("WARNING: event '%s' of '%s' fires again from its own callback; skipped\n", name.Str(), entityName);
    return;
  }
  callback.AddParamString(entityName);
  callback.AddParamString(name.Str());
  callback.AddParamFloat(time);
  callback.Execute(false);
}

int cActEvent::GetSetVar(const char* var, bool set, const char** text, double* number, int* integer) {
  if (IsActVar(var, "Discardable")) return AccessActFlag(discardable, set, integer);
  if (IsActVar(var, "Func")) {
    // This tests the pointer, not the characters: a write without text is refused, while an empty
    // string still reaches SetFunc.
    if (!set || !*text) return kActVarNone;
    callback.SetFunc(*text);
    return kActVarText;
  }
  if (IsActVar(var, "Time")) {
    // The action's list was sorted by this time on insertion, so a write here could break its
    // order.
    if (set) return kActVarNone;
    *number = time;
    return kActVarFloat;
  }
  if (IsActVar(var, "Name")) {
    if (!set) *text = name.Str();
    else if (*text) name.Assign(*text);
    else return kActVarNone;
    return kActVarText;
  }
  return kActVarNone;
}
