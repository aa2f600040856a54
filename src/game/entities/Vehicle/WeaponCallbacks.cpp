#include "game/entities/Vehicle/WeaponCallbacks.h"

#include "game/entities/Vehicle/Car.h"
#include "game/filesys/AbstractFile.h"
#include "game/global/AppState.h"
#include "game/global/Check.h"
#include "game/world/World.h"

#include <cmath>
#include <cstdint>

namespace weapon_callbacks {

void ReadName(cAbstractFile* params, char (&name)[kNameSize]) { params->ReadString(name, kNameSize); }

float ReadFloat(cAbstractFile* params) {
  float value = 0;
  params->Read(&value, 4);
  return value;
}

int ReadInt(cAbstractFile* params) {
  int32_t value = 0;
  params->Read(&value, 4);
  return value;
}

bool TryReadName(cAbstractFile* params, char (&name)[kNameSize]) {
  name[0] = 0;
  int32_t length = -1;
  if (params->Size() - params->GetPos() < 4 || params->Read(&length, 4) != 4) return false;
  if (length < 0 || length >= kNameSize || params->Size() - params->GetPos() < length) return false;
  params->Read(name, length);
  name[length] = 0;
  return true;
}

bool TryReadFloats(cAbstractFile* params, float* out, int count) {
  for (int i = 0; i < count; ++i) {
    if (params->Size() - params->GetPos() < 4 || params->Read(&out[i], 4) != 4 || !std::isfinite(out[i])) return false;
  }
  return true;
}

bool TryReadInt(cAbstractFile* params, int& out) {
  int32_t value = 0;
  if (params->Size() - params->GetPos() < 4 || params->Read(&value, 4) != 4) return false;
  out = value;
  return true;
}

bool AtEnd(cAbstractFile* params) { return params->GetPos() == params->Size(); }

Vector3 ReadPoint(cAbstractFile* params) {
  const float x = ReadFloat(params);
  const float y = ReadFloat(params);
  return Vector3{x, y, ReadFloat(params)};
}

Car* ReadShip(cAbstractFile* params) {
  char name[kNameSize];
  ReadName(params, name);
  return ShipNamed(name);
}

Car* ShipNamed(const char* name) {
  Entity* v = g_World ? g_World->FindEntity(name) : nullptr;
  Check(v);
  CheckText(v->IsType("Car"), "v->IsType(TYEN_VEHICLE)");
  return static_cast<Car*>(v);
}

Car* ShipOrNull(const char* name) {
  Entity* v = g_World ? g_World->FindEntity(name) : nullptr;
  return v && v->IsType("Car") ? static_cast<Car*>(v) : nullptr;
}

bool IsNetClient() { return (AppNetFlags() & kNetClient) != 0; }

} // namespace weapon_callbacks
