// A pick-up item's network record: the position alone, with bit 0 of the
// change flags saying whether the item is available (the position reads
// the same in both encodings). After a change the record is forced onto
// the network a few times per connected client.
#include "game/entities/Game/Item.h"
#include "game/entities/ObjNetState.h"
#include "game/global/AppState.h"
#include "game/global/Log.h"

GVarFloat gvNetItemDistAct("NetItemDistAct", 0, 8000.0f, "Distance in cm to actualize the item data.");

namespace {

// Spreads the periodic updates of items over the frames.
int g_updateTests = 0;

} // namespace

void item::WriteNetData(float, cAbstractFile* stream, int flag) {
  if (!netState) return;
  const int flags = ObjNetState::kPosition | (IsAvailable() ? ObjNetState::kWide : 0);
  netState->Write(flags, this, stream, netUpdates <= 0 || flag != 0);
  if (netUpdates > 0) --netUpdates;
}

void item::ReadNetData(cAbstractFile* stream, int) {
  if (!netState) return;
  if (!netState->Read(stream)) {
    LogError("ERROR : network record of '%s' refused: %s\n", GetName(), netState->RefusalReason());
    return;
  }
  SetRespawnTime((netState->lastFlags & ObjNetState::kWide) ? 0 : kNetHiddenTime);
}

bool item::NetUpdateNeeded(float distanceSq) {
  if (netUpdates > 0) return true;
  const float reach = gvNetItemDistAct.value;
  if (distanceSq >= reach * reach) return false;
  const double gameTime = MainApp ? MainApp->GetGameTime() : 0;
  return (static_cast<long>(gameTime * 10 + g_updateTests++) & 1) != 0;
}
