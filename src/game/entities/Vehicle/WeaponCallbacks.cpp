#include "game/entities/Vehicle/WeaponCallbacks.h"

#include "game/entities/Vehicle/Car.h"
#include "game/filesys/AbstractFile.h"
#include "game/global/Check.h"
#include "game/main/App.h"
#include "game/world/World.h"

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
