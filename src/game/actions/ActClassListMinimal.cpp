// Action classes come with the action system; the registry is only an empty
// object for now, with the warnings for double creation and deletion.
#include "game/actions/ActClassList.h"

#include "game/global/Log.h"

namespace {
bool g_actClassListExists = false;
}

void InitActClassList() {
  if (g_actClassListExists) {
    LogWarning("WARNING at InitActClassList(): ActClassList can\xB4t be created because already exists.\n");
    return;
  }
  g_actClassListExists = true;
}

void DoneActClassList() {
  if (!g_actClassListExists) {
    LogWarning("WARNING at DoneActClassList(): ActClassList can\xB4t be deleted because doesn\xB4t exists.\n");
    return;
  }
  g_actClassListExists = false;
}
