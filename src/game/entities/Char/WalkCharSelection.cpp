// What a walking character may use in front of it: the automatic choice of a
// user's character, the selection scripts and the choice feed, and the
// callbacks telling scripts that a selection went out of reach or idle.
#include "game/actions/ActClass.h"
#include "game/actions/ActCtrl.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/world/World.h"

#include <cstring>

GVarFloat gvAbortSelectDistance("AbortSelectDistance", 0, 1500.0f,
                                "At this distance (from the center), the selection must be reseted.");
GVarFloat gvTimeToAbortSelectChar("TimeToAbortSelectChar", 0, 30.0f,
                                  "Time to call AbortSelectFunc in chars if inactive.");

namespace {

void CallSelect(cPy_Function& f, const char* character, const char* selected) {
  f.AddParamString(character);
  if (selected) f.AddParamString(selected);
  f.Execute();
}

} // namespace

void WalkChar::ResetSelection() {
  SelectedEntity.Unlink();
  abortSelectTime = 0;
}

void WalkChar::UpdateSelection(float dt) {
  cActCtrl* ctrl = GetActCtrl();
  if (!ctrl) return;
  if (IsUser()) {
    const float heading = strafeMode ? viewAng.y : angles.y;
    AutoSelectedEntity.Set(FindArrowTarget(this, heading));
    if (AutoSelect) SelectedEntity.Assign(AutoSelectedEntity);
    else ClearArrowTargets();
  }

  Entity* selected = SelectedEntity.Get();
  if (OutSelectFunc.IsSet() && selected) {
    if (!selected->IsType("WithLife")) {
      CallSelect(OutSelectFunc, GetName(), "");
    } else {
      WithLife* other = static_cast<WithLife*>(selected);
      if (!other->Arrow().ArrowCanUse ||
          !CanUseArrow(this, other, viewAng.y, gvArrowDeactivationRadius.value, nullptr, false, true))
        CallSelect(OutSelectFunc, GetName(), other->GetName());
    }
  }

  // The callback may have taken the character's class.
  ctrl = GetActCtrl();
  if (!AbortSelectFunc.IsSet() || !ctrl) return;
  abortSelectTime -= dt;
  const char* relax = RelaxName();
  if (arrow_.CurrentOption() != optionSnapshot || !ctrl->IsPlaying(relax)) abortSelectTime = gvTimeToAbortSelectChar.value;
  Entity* player = g_World ? g_World->GetPlayer(0) : nullptr;
  bool far = false;
  if (player) {
    // Scripts can make anything player 0: only a life-bearing one is measured.
    if (!player->IsType("WithLife")) {
      LogError("ERROR : player 0 '%s' has no life; '%s' aborts its selection\n", player->GetName(), GetName());
      player = nullptr;
    } else {
      Vector3 d;
      const float reach = gvAbortSelectDistance.value;
      far = d.Sub(position, player->GetPosition()).LengthSq() > reach * reach;
    }
  }
  if (!arrow_.ArrowCanUse || abortSelectTime <= 0 || !player || far) CallSelect(AbortSelectFunc, GetName(), nullptr);
}
