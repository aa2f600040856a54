// What the HUD and the scripts make of the progress a counted save variable
// shows: crazy deals whose targets are reached, new blueprints.
#include "game/global/Log.h"
#include "game/global/SaveVars.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerItem.h"
#include "game/pyinterface/PyFunction.h"

GVarCallback gvOnCrazyDealTarget("OnCrazyDealTarget", 0, "", "Function to be called when a crazy deal target is reached");
GVarCallback gvOnCrazyDealFinished("OnCrazyDealFinished", 0, "",
                                   "Function to be called when a taunt is to be launched");

namespace {

void ShowNewBlueprint() {
  Scorer* scorer = GetScorer(0);
  ScorerItem* mission = scorer ? scorer->FindItem("Mission") : nullptr;
  if (!mission) return;
  int status = 1;
  double blink = 15.0, solid = 5.0;
  mission->GetSetVar("Status2", true, nullptr, nullptr, &status);
  mission->GetSetVar("BlinkTime", true, nullptr, &blink, nullptr);
  mission->GetSetVar("SolidTime", true, nullptr, &solid, nullptr);
  mission->visible = true;
}

// Set while a deal callback runs: a callback may count on in its turn, but
// it is not called again from inside itself.
bool g_announcingDeals = false;

void AnnounceCrazyDeals(int deals) {
  if (deals > 2) gvSuperDealAvaliable = 1;
  if (g_announcingDeals) {
    LogWarning("WARNING: crazy deals changed to %d inside their own callback; not announced again\n", deals);
    return;
  }
  g_announcingDeals = true;
  if (deals > 0 && gvOnCrazyDealTarget.value.IsSet()) gvOnCrazyDealTarget.value.Execute();
  if (deals > 2) gvOnCrazyDealFinished.value.Execute(true);
  g_announcingDeals = false;
}

void ReactToProgress(int dealsBefore, int blueprintsBefore) {
  const int deals = CountCrazyDeals();
  if (deals != dealsBefore) AnnounceCrazyDeals(deals);
  if (GetNewBluePrints() > blueprintsBefore) ShowNewBlueprint();
}

const bool g_progressHooked = (SetSaveVarProgressHook(ReactToProgress), true);

} // namespace
