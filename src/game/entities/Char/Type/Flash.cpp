/*
 * Finds characters around a flash and switches them to their flashed reaction. FlashCharacters
 * stores the round in g_round and runs a sphere query, whose FlashStep filters each character and
 * passes it to Flash; FlashCharacter calls Flash directly with a round of its own. The round is
 * shared static state, so it must be set up before the query and read after it.
 */
#include "game/entities/Char/Type/Flash.h"

#include "game/actions/ActClass.h"
#include "game/actions/ActCtrl.h"
#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/Char/WalkChar.h"
#include "game/filesys/AbstractFile.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <string_view>

GVarCallback gvOnFlash("OnFlash", 0, "", "Function to be called when the the player, flash someone");

namespace {

constexpr int kFlashMask = 16; // R
constexpr float kHalfPi = 1.5707964f;

struct FlashRound {
  Vector3 centre;
  int maximum = -1;
  int count = 0;
  int result = 0;
};
FlashRound g_round;

bool HasFlashed(WalkChar* c) { return char_kinds::HasAction(c, "Flashed"); }

// Steps 3 and 4 of a flash on one character; `limit` false skips the count.
int Flash(WalkChar* c, FlashRound& round, bool limit) {
  cActCtrl* ctrl = c->GetActCtrl();
  // A character already in the reaction only loses its pending events on channel 0; it neither
  // uses up the maximum nor calls the script again.
  if (std::string_view(ctrl->GetChannelAction(0)) == "Flashed") {
    ctrl->DropEvents(0);
    return 1;
  }
  if (limit && round.maximum != -1 && round.count >= round.maximum) return 0;
  // A refused change of action counts as not affected, so it takes no place in the count.
  if (!ctrl->ChangeAction("FlashedInit", false, 1.0f)) return 0;
  ++round.count;
  // The callbacks below may have replaced the controller.
  if (cActCtrl* now = c->GetActCtrl()) now->SetDefLoop("Relax", true);
  c->Arrow().ArrowCanUse = false;
  if (gvOnFlash.value.IsSet()) {
    gvOnFlash.value.AddParamString(c->GetName());
    gvOnFlash.value.Execute();
  }
  return 2;
}

void FlashStep(cAbstractFile* params) {
  char name[char_kinds::kNameSize];
  if (!char_kinds::ReadName(params, name, "FlashCharacters")) return;
  WalkChar* c = char_kinds::WalkerNamed(name);
  if (!c || c->IsUser() || !HasFlashed(c)) return;
  Vector3 pos = c->GetPosition();
  const float towards = DirToAngles(Vector3{}.Sub(g_round.centre, pos)).y;
  // The body's yaw, not where the character's view turned.
  Vector3 body;
  c->GetAng(body);
  // Less than a quarter turn between the two yaws rules the character out: 0.3 radians apart is
  // skipped, 3.0 goes on.
  if (std::fabs(WrapAngle(body.y - towards)) < kHalfPi) return;
  // Keeps the strongest answer, so one new flash gives 2 even if later characters return 0 or 1.
  g_round.result = std::max(g_round.result, Flash(c, g_round, true));
}

} // namespace

int FlashCharacters(const Vector3& centre, float radius, int maximum) {
  // A script's point or radius that is not a number reaches nobody.
  if (!g_World || !centre.IsValid() || !(radius >= 0 && radius < 1e7f)) return 0;
  g_round = FlashRound{centre, maximum};
  SharedCallback.SetNative(FlashStep);
  g_World->SphereQuery(kFlashMask, centre, radius, SharedCallback, true);
  return g_round.result;
}

int FlashCharacter(WalkChar* character) {
  if (!character || !character->GetActCtrl() || !HasFlashed(character)) return 0;
  FlashRound single;
  return Flash(character, single, false);
}
