/*
 * Fills a ship configuration from the stored player settings or from a live ship, carries it
 * through a network message and hands it to a script callback. Write and Read walk the same fields
 * in the same order, so a field added to one must be added to the other at the same place.
 * RunCallback keeps a different order, which the scripts rely on by position.
 */
#include "game/net/NetShipConfig.h"

#include "game/entities/Vehicle/Car.h"
#include "game/global/GVar.h"
#include "game/global/StrUtil.h"
#include "game/pyinterface/PyFunction.h"

namespace {

// The player profile lives with the ships; it is read here by name.
const char* ProfileText(const char* name) {
  const GVar* v = FindGVar(name);
  // The kind is checked before the cast; a missing variable or one of another kind reads as empty
  // text.
  return v && v->kind == GVK_STRING ? static_cast<const GVarString*>(v)->Str() : "";
}

int ProfileInt(const char* name) {
  const GVar* v = FindGVar(name);
  return v && v->kind == GVK_INT ? static_cast<const GVarInt*>(v)->value : 0;
}

} // namespace

void NetShipConfig::FromPlayerSettings() {
  StrCopy(player, ProfileText("PlayerName"), sizeof player);
  StrCopy(model, ProfileText("PlayerModel"), sizeof model);
  maxLife = ProfileInt("PlayerMaxLife");
  StrCopy(pilot, ProfileText("PilotModel"), sizeof pilot);
  const char* motorVars[4] = {"Motor0Model", "Motor1Model", "Motor2Model", "Motor3Model"};
  for (int i = 0; i < 4; ++i) StrCopy(motors[i], ProfileText(motorVars[i]), sizeof motors[i]);
  StrCopy(weapons, ProfileText("WeaponBayList"), sizeof weapons);
  team = ProfileInt("PlayerTeamID");
}

void NetShipConfig::FromShip(Car& ship) {
  StrCopy(player, ship.PlayerName, sizeof player);
  StrCopy(model, ship.GetModelName(), sizeof model);
  maxLife = ship.MaxLife;
  const char* p = ship.GetPilotName(0);
  StrCopy(pilot, p ? p : "", sizeof pilot);
  for (int i = 0; i < 4; ++i) {
    // An empty motor place becomes an empty string, so the message still carries four motor names.
    const char* m = ship.Motors().GetMotor(i);
    StrCopy(motors[i], m ? m : "", sizeof motors[i]);
  }
  StrCopy(weapons, ship.Weapons().GetWeapList(), sizeof weapons);
  team = ship.GetTeam();
}

void NetShipConfig::Write(NetMessageWriter& out) const {
  out.ShortString(player, kNetTextMax);
  out.ShortString(model, kNetTextMax);
  // The life crosses the wire in 16 bits and so arrives within 0 to 65535, while the team keeps
  // 32.
  out.U16(maxLife);
  out.ShortString(pilot, kNetTextMax);
  for (const auto& m : motors) out.ShortString(m, kNetTextMax);
  out.ShortString(weapons, kNetTextMax);
  out.I32(team);
}

bool NetShipConfig::Read(NetMessageReader& in) {
  in.ShortString(player, kNetTextMax);
  in.ShortString(model, kNetTextMax);
  maxLife = in.U16();
  in.ShortString(pilot, kNetTextMax);
  for (auto& m : motors) in.ShortString(m, kNetTextMax);
  in.ShortString(weapons, kNetTextMax);
  team = in.I32();
  // Failure is tested once, after the last field. By then the members have been assigned, so on
  // false the caller must discard the whole structure.
  return in.Ok();
}

void NetShipConfig::RunCallback(cPy_Function& f, const char* entityName) const {
  if (!f.IsSet()) return;
  f.AddParamString(entityName);
  f.AddParamString(model);
  f.AddParamInt(maxLife);
  f.AddParamString(player);
  f.AddParamString(pilot);
  for (const auto& m : motors) f.AddParamString(m);
  f.AddParamString(weapons);
  f.AddParamInt(team);
  f.Execute();
}
