/*
 * Decodes two names in stream order into fixed buffers, and empties both when either fails, so no
 * half-read pair reaches a handler.
 */
#include "game/logic/Ships/ShipGroupParams.h"

#include "game/filesys/AbstractFile.h"
#include "game/global/Log.h"

#include <cstdint>

namespace {

bool ReadBoundedName(cAbstractFile* params, char (&name)[ShipGroupNames::kNameSize]) {
  int32_t length = 0;
  if (params->Size() - params->GetPos() < 4 || params->Read(&length, 4) != 4) return false;
  // Checked before any byte is copied: at most 127 bytes are accepted, which leaves room for the
  // closing zero.
  if (length < 0 || length >= ShipGroupNames::kNameSize || params->Size() - params->GetPos() < length) return false;
  if (length > 0 && params->Read(name, length) != length) return false;
  name[length] = 0;
  return true;
}

} // namespace

bool ReadShipGroupNames(cAbstractFile* params, const char* handler, ShipGroupNames& out) {
  if (params && ReadBoundedName(params, out.first) && ReadBoundedName(params, out.second)) return true;
  LogError("ERROR: %s: the ship names of the call are missing or too long\n", handler);
  out.first[0] = out.second[0] = 0;
  return false;
}
