// The script attributes of a pick-up item; names the item does not know go
// to the object's.
#include "game/entities/AttributeAccess.h"
#include "game/entities/Game/Item.h"
#include "game/global/StrUtil.h"
#include "game/world/World.h"

// Returns whether the name was known. Names not matched here are passed to Obj, so an item
// attribute hides an object attribute of the same name.
bool item::GetSetInt(const char* name, int* value, bool set) {
  if (!name) return false;
  if (IsAttribute(name, "FadeInEffect")) Access(FadeInEffect, value, set);
  else if (IsAttribute(name, "FadeOutEffect")) Access(FadeOutEffect, value, set);
  else if (IsAttribute(name, "Blink")) AccessFlag(Blink, value, set);
  else if (IsAttribute(name, "AutoFace")) AccessFlag(AutoFace, value, set);
  else if (IsAttribute(name, "AppearsIfFree")) AccessFlag(AppearsIfFree, value, set);
  else if (IsAttribute(name, "OnlyUser")) AccessFlag(OnlyUser, value, set);
  else return Obj::GetSetInt(name, value, set);
  return true;
}

bool item::GetSetFloat(const char* name, double* value, bool set) {
  if (!name) return false;
  float* field = IsAttribute(name, "TakeSoundVol") ? &TakeSoundVol : IsAttribute(name, "Radius") ? &Radius : nullptr;
  if (field) {
    if (set) *field = static_cast<float>(*value);
    else *value = *field;
    // The grid files items by their radius, so it has to hear of a new one before Step refiles the
    // item.
    if (set && field == &Radius && g_World) g_World->Grid().NoteReach(Radius);
  } else if (IsAttribute(name, "rTime")) {
    // Goes through the setter because the number and the model must change together: writing 5 to
    // a shown item hides it, and writing 0 to a hidden one shows it.
    if (set) SetRespawnTime(static_cast<float>(*value));
    else *value = rTime;
  } else if (IsAttribute(name, "BackTime")) {
    // Writing 0 while the count runs sends the item to its origin at once and calls OnReset.
    if (set) SetBackTime(static_cast<float>(*value));
    else *value = BackTime;
  } else {
    return Obj::GetSetFloat(name, value, set);
  }
  return true;
}

bool item::GetSetString(const char* name, const char** value, bool set) {
  if (!name) return false;
  if (IsAttribute(name, "TakeSound")) {
    if (set) StrCopy(TakeSound, *value ? *value : "", sizeof TakeSound);
    else *value = TakeSound;
  } else if (IsAttribute(name, "Owner")) {
    if (set) SetOwner(*value);
    else *value = Owner;
  } else if (set && IsAttribute(name, "OnTake")) {
    OnTake.SetFunc(*value ? *value : "");
  } else if (set && IsAttribute(name, "OnReset")) {
    OnReset.SetFunc(*value ? *value : "");
  } else if (set && IsAttribute(name, "TgTypeMarker")) {
    SetTgTypeMarker(*value);
  } else {
    return Obj::GetSetString(name, value, set);
  }
  return true;
}

bool item::GetSetVector(const char* name, double* x, double* y, double* z, bool set) {
  if (!name) return false;
  if (IsAttribute(name, "Origin")) {
    // Moves only the place the item returns to when BackTime runs out; the item itself stays where
    // it is.
    if (set) Origin.Set(static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(*z));
    else *x = Origin.x, *y = Origin.y, *z = Origin.z;
  } else if (IsAttribute(name, "Vel")) {
    // A throw needs BackTime above 0 as well, because MoveThrown clears the velocity of an item
    // that has no count running.
    if (set) {
      SetVel(Vector3{static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(*z)});
    } else {
      Vector3 v;
      GetVel(v);
      *x = v.x, *y = v.y, *z = v.z;
    }
  } else {
    return Obj::GetSetVector(name, x, y, z, set);
  }
  return true;
}
