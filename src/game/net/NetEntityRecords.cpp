/*
 * Packs the state of networked cars and other objects into one buffer for a single client. Two
 * passes over the world's entity list put the cars first, and each accepted entity gets its id, a
 * resource byte and whatever its own WriteNetData appends. The four-byte header is written twice,
 * because its values are known only after the passes.
 */
#include "game/net/NetEntityRecords.h"

#include "game/entities/Obj.h"
#include "game/filesys/FileMem.h"
#include "game/net/ManServer.h"
#include "game/net/Net.h"
#include "game/net/NetData.h"
#include "game/world/World.h"

#include <cstdint>
#include <cstring>

int NetWriteEntityRecords(unsigned char* buffer, int capacity, const char* ownEntity, const Vector3& reference,
                          bool full) {
  cFileMem stream(buffer, capacity, false);
  stream.Open("records", FILE_MODE_WRITE | FILE_MODE_CREATE);
  uint16_t own = 0xFFFF, count = 0;
  stream.Write(&own, 2);
  stream.Write(&count, 2);
  for (int pass = 0; pass < 2 && g_World; ++pass) {
    const bool vehicles = pass == 0;
    for (Entity* e = g_World->GetFirstEntity(); e; e = e->GetNextInSlot()) {
      // The kind first: it rules out half the entities of each pass before
      // their names are read.
      if (e->IsType("Car") != vehicles || !e->IsType("Obj")) continue;
      const int id = NetIdFromName(e->GetName());
      if (id < 0) continue;
      // An id of a player must name a ship; anything else is not replicated.
      if (id <= kLastPlayerId && !vehicles) continue;
      // Room is checked before the id goes out, since nothing checks it after WriteNetData. The
      // break ends only the current pass.
      if (stream.GetPos() + kNetRecordRoom > capacity) break;
      auto* o = static_cast<Obj*>(e);
      Vector3 p;
      o->GetPos(p);
      const float dx = p.x - reference.x, dy = p.y - reference.y, dz = p.z - reference.z;
      const float d2 = dx * dx + dy * dy + dz * dz;
      if (!full && !o->NetUpdateNeeded(d2)) continue;
      // Taken before count rises, so the first record has index 0.
      if (vehicles && std::strcmp(e->GetName(), ownEntity) == 0) own = count;
      const uint16_t id16 = static_cast<uint16_t>(id);
      const uint8_t resource = o->GetNetRes();
      stream.Write(&id16, 2);
      stream.Write(&resource, 1);
      o->WriteNetData(d2, &stream, full ? 1 : 0);
      ++count;
    }
  }
  // Read before the rewind, which moves the position back into the header.
  const int length = stream.GetPos();
  stream.Seek(0);
  stream.Write(&own, 2);
  stream.Write(&count, 2);
  return length;
}
