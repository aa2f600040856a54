/*
 * Binds a buffer to the memory file, leaves it without a position until Open, and frees it with
 * MemFree at destruction only when it is owned.
 */
#include "game/filesys/FileMem.h"

#include "game/global/Memory.h"

#include <cstring>

cFileMem::cFileMem(void* buffer, int capacity, bool ownedBuffer) { SetBuffer(buffer, capacity, ownedBuffer, 0); }

void cFileMem::SetBuffer(void* buffer, int capacity, bool ownedBuffer, int usedSize) {
  start = static_cast<unsigned char*>(buffer);
  size = usedSize;
  MaxSize = capacity;
  owned = ownedBuffer;
  current = nullptr;
}

cFileMem::~cFileMem() {
  if (owned && start) MemFree(start);
}
