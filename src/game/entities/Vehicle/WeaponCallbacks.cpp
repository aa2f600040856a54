/*
 * Reads the parameters of weapon callbacks from a stream and turns ship names into Car pointers.
 * The TryRead functions report a bad stream by their result alone, while CallbackReader and
 * ShipNamed log a failed lookup under the native's name. Readers move the stream on, so calls must
 * follow the order in which the values were written.
 */
#include "game/entities/Vehicle/WeaponCallbacks.h"

#include "game/entities/Vehicle/Car.h"
#include "game/filesys/AbstractFile.h"
#include "game/global/AppState.h"
#include "game/global/Log.h"
#include "game/world/World.h"

#include <cmath>
#include <cstdint>

namespace weapon_callbacks {

bool TryReadName(cAbstractFile* params, char (&name)[kNameSize]) {
  CallParams in(params, "");
  in.Name(name);
  return in.IsWhole();
}

bool TryReadFloats(cAbstractFile* params, float* out, int count) {
  CallParams in(params, "");
  for (int i = 0; i < count; ++i) {
    // Each value is stored before it is tested, so after a false result the array may be partly
    // overwritten.
    out[i] = in.Float();
    if (!in.IsWhole() || !std::isfinite(out[i])) return false;
  }
  return true;
}

bool TryReadInt(cAbstractFile* params, int& out) {
  CallParams in(params, "");
  const int value = in.Int();
  // Unlike the float reader, a failed read leaves the caller's value as it was.
  if (in.IsWhole()) out = value;
  return in.IsWhole();
}

bool AtEnd(cAbstractFile* params) { return params->GetPos() == params->Size(); }

Vector3 CallbackReader::Point() {
  const float x = Float();
  const float y = Float();
  const float z = Float();
  return Vector3{x, y, z};
}

Car* CallbackReader::Ship() {
  char name[kNameSize];
  Name(name);
  return Complete() ? ShipNamed(name, Native()) : nullptr;
}

Car* CallbackReader::ShotReport(char (&shooter)[kNameSize], Vector3& point, char (&target)[kNameSize]) {
  Name(shooter);
  point = Point();
  Name(target);
  // The name is looked up only once the whole report has been read; on null the three outputs must
  // not be used.
  return Complete() ? ShipNamed(shooter, Native()) : nullptr;
}

Car* ShipNamed(const char* name, const char* native) {
  Entity* v = g_World && name ? g_World->FindEntity(name) : nullptr;
  if (v && v->IsType("Car")) return static_cast<Car*>(v);
  LogError("ERROR: %s: '%s' %s; call ignored\n", native, name ? name : "", v ? "is no ship" : "names no entity");
  return nullptr;
}

Car* ShipOrNull(const char* name) {
  Entity* v = g_World ? g_World->FindEntity(name) : nullptr;
  return v && v->IsType("Car") ? static_cast<Car*>(v) : nullptr;
}

bool IsNetClient() { return (AppNetFlags() & kNetClient) != 0; }

} // namespace weapon_callbacks
