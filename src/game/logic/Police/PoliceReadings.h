#pragma once
#include "game/actions/ActCtrl.h"
#include "game/entities/Char/WalkChar.h"
#include "game/world/World.h"

#include <cstring>

// What the indoor police logics read of the world and their characters.
namespace police_readings {

// The arrow indicator's view-cone states.
constexpr int kConeOff = 0;
constexpr int kConeRelax = 1;
constexpr int kConeAlert = 2;
constexpr int kConeDanger = 3;

inline Entity* Player0() { return g_World ? g_World->GetPlayer(0) : nullptr; }

inline bool AlarmOn() { return g_World && g_World->Alarm().IsOn(); }

// A walking character acting as the class.
inline bool IsWalkerOf(Entity* entity, const char* className) {
  return entity && entity->IsType("WalkChar") &&
         std::strcmp(static_cast<WalkChar*>(entity)->GetActiveClassName(), className) == 0;
}

// Whether the entity's model was drawn in the last frame.
inline bool ModelWasVisible(Entity* entity) {
  if (!entity || !entity->IsType("Obj")) return false;
  CEngModel* model = static_cast<Obj*>(entity)->GetModel();
  return model && model->HasModel() && model->IsVisible();
}

// The channel action begins with the prefix.
inline bool ChannelActionIs(WalkChar* walker, int channel, const char* prefix) {
  cActCtrl* ctrl = walker->GetActCtrl();
  const char* action = ctrl ? ctrl->GetChannelAction(channel) : nullptr;
  return action && std::strncmp(action, prefix, std::strlen(prefix)) == 0;
}

// No map geometry between the two points.
bool MapLineClear(const Vector3& from, const Vector3& to);

} // namespace police_readings
