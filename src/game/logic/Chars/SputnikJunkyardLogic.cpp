/*
 * Alternates a keeper between strolling along his route and coming before the edit camera to
 * laugh. A waiting time and a link to the laughing keeper are shared by all keepers, so one laugh
 * at a time is started from the stroll. Update moves him from strolling to laughing when the wait
 * is over, and the native callback at the end of the laugh frees the link, clears the wait and
 * sends him strolling again.
 */
#include "game/logic/Chars/SputnikJunkyardLogic.h"

#include "game/ai/Char/AIChar.h"
#include "game/entities/Char/WalkChar.h"
#include "game/logic/Chars/KindSteps.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Chars/CharacterArgs.h"
#include "game/world/World.h"

#include <cstring>

GVarFloat gvSputnikJunyardTimeToPissPlayer("SputnikJunyardTimeToPissPlayer", 0, 60.0f,
                                           "SputnikJunyard time to piss player");

namespace {

constexpr double kLaughArrival = 100.0;
constexpr double kLaughApproachSpeed = 0.25;

// Shared by every keeper: who laughs now, and how long the edit has gone on
// without a laugh.
struct KeeperShared {
  EntityLink active{this};
  float waiting = 0;
};
// The local static is built on first use, so the shared data exists whenever a keeper or the
// callback asks for it.
KeeperShared& Keepers() {
  static KeeperShared shared;
  return shared;
}

// Bound to the end of the laugh: the named keeper strolls again and the
// next laugh may come.
void EndOfLaugh(cAbstractFile* params) {
  char name[char_args::kNameSize];
  if (!char_args::ReadName(params, name, "EndOfLaugh")) return;
  cBaseLogic* logic = g_World ? GetCharLogic(g_World->FindEntity(name)) : nullptr;
  if (!logic) return;
  Keepers().active.Set(nullptr);
  // The next laugh has to wait the full time again, counted from the end of this one.
  Keepers().waiting = 0;
  logic->SetState(GENCHAR_SPECIAL_BEHAVIOUR_1, nullptr);
}

NativeCallback g_keeperNatives[] = {{"EndOfLaugh", EndOfLaugh}};

} // namespace

cSputnikJunkyardLogic::cSputnikJunkyardLogic(WalkChar* parent) : cPlatformCharLogic(parent) {
  // A new keeper restarts the wait for all of them.
  Keepers().waiting = 0;
  SetState(GENCHAR_SPECIAL_BEHAVIOUR_1, nullptr);
}

cSputnikJunkyardLogic::~cSputnikJunkyardLogic() { Keepers().active.Set(nullptr); }

Entity* cSputnikJunkyardLogic::GetActiveKeeper() { return Keepers().active.Get(); }

bool cSputnikJunkyardLogic::SetState(int state, Entity* target) {
  if (state == GENCHAR_SPECIAL_BEHAVIOUR_1) {
    TakeRouteState(state, target);
  } else if (state == GENCHAR_SPECIAL_BEHAVIOUR_2) {
    // The camera is looked up only when the state changed; without one the state still holds but
    // no approach is ordered.
    Entity* camera = cBaseLogic::SetState(state, target) ? FindEditCamera() : nullptr;
    if (camera) {
      const int viewer = g_World->GetSplitScreenPlayer();
      // A viewer index outside the players' range, such as -1, falls back to the camera position
      // of player 0.
      const Vector3& eye = g_World->GetPlayerCamPos(viewer >= 0 && viewer < World::kPlayers ? viewer : 0);
      Vector3 ahead = TurnedBy(camera, Vector3{0, 0, 1});
      if (ahead.LengthSq() > 0) ahead.Normalize(ahead);
      // The spot lies kBeforeCamera units from the eye along the view, and he faces back along it:
      // for a view of (0, 0, 1) he looks towards (0, 0, -1), at the viewer.
      const Vector3 spot = Vector3().Add(eye, Vector3().Scale(ahead, kBeforeCamera));
      OrderGoTo(parent_, spot, Vector3().Scale(ahead, -1.0f), kLaughArrival, kLaughApproachSpeed);
    }
  } else {
    cGenCharLogic::SetState(state, target);
  }
  return true;
}

void cSputnikJunkyardLogic::Update(float dt) {
  if (state_ == GENCHAR_SPECIAL_BEHAVIOUR_1) {
    KeeperShared& keepers = Keepers();
    // Waiting time builds up only while the edit camera exists; losing it starts the count over.
    if (!FindEditCamera()) {
      keepers.waiting = 0;
      return;
    }
    // While somebody laughs the wait does not advance either.
    if (keepers.active.Get()) return;
    keepers.waiting += dt;
    if (keepers.waiting < gvSputnikJunyardTimeToPissPlayer.value) return;
    // The link is taken before the state changes, so the other keepers' updates find it occupied
    // and go on strolling.
    keepers.active.Set(parent_);
    SetState(GENCHAR_SPECIAL_BEHAVIOUR_2, nullptr);
  } else if (state_ == GENCHAR_SPECIAL_BEHAVIOUR_2) {
    cAIChar* ai = parent_->GetCharAI();
    // The laugh starts once the AI stands static after the approach. Checking the body action
    // keeps later updates from restarting it; this state is left through EndOfLaugh, not from
    // here.
    if (ai && ai->GetState() == STATIC_CHAR && std::strcmp(BodyActionOf(parent_), "Laugh") != 0)
      PlayForcedWithLoop(parent_, "Laugh", "Walk");
  } else {
    cGenCharLogic::Update(dt);
  }
}
