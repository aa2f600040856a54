/*
 * Reads names and numbers from a native callback's parameter stream and turns a name into a
 * walking character that has actions. Reading moves through the stream in order, so callers must
 * ask for the values in the order they were written.
 */
#include "game/world/FX/Chars/CharacterArgs.h"

#include "game/entities/Vehicle/WeaponCallbacks.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/world/World.h"

namespace char_args {

bool ReadName(cAbstractFile* params, char (&name)[kNameSize], const char* native) {
  if (params && weapon_callbacks::TryReadName(params, name)) return true;
  LogError("ERROR: %s: the parameters hold no name of at most %d bytes; call ignored\n", native, kNameSize - 1);
  return false;
}

bool ReadFloat(cAbstractFile* params, float& value, const char* native) {
  // Cleared first, so that the caller's variable is defined even when there is no stream.
  value = 0;
  if (params && weapon_callbacks::TryReadFloats(params, &value, 1)) return true;
  LogError("ERROR: %s: the parameters end before a number; call ignored\n", native);
  return false;
}

// Makes the same tests as ActorNamed but logs nothing, for callers to whom a missing character is
// no error.
WalkChar* WalkerNamed(const char* name) {
  Entity* e = g_World && name && *name ? g_World->FindEntity(name) : nullptr;
  if (!e || !e->IsType("WalkChar")) return nullptr;
  auto* walker = static_cast<WalkChar*>(e);
  return walker->GetActCtrl() ? walker : nullptr;
}

WalkChar* ActorNamed(const char* name, const char* native) {
  Entity* e = g_World && name && *name ? g_World->FindEntity(name) : nullptr;
  // The order matters: the cast to WalkChar is reached only after the type test has passed.
  const char* why = !e                                         ? "names no entity"
                    : !e->IsType("WalkChar")                   ? "is no walking character"
                    : !static_cast<WalkChar*>(e)->GetActCtrl() ? "has no actions"
                                                               : nullptr;
  if (!why) return static_cast<WalkChar*>(e);
  LogError("ERROR: %s: '%s' %s; call ignored\n", native, name ? name : "", why);
  return nullptr;
}

WalkChar* ReadActor(cAbstractFile* params, const char* native) {
  char name[kNameSize];
  return ReadName(params, name, native) ? ActorNamed(name, native) : nullptr;
}

} // namespace char_args
