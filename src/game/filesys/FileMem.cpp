#include "game/filesys/FileMem.h"

#include "game/global/Check.h"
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

bool cFileMem::Open(const char*, int openMode) {
  current = start;
  mode = openMode;
  size = (openMode & FILE_MODE_CREATE) ? 0 : MaxSize;
  return true;
}

bool cFileMem::Exist(const char*) { return true; }

bool cFileMem::Close() {
  current = nullptr;
  return true;
}

int cFileMem::Read(void* buffer, int count) {
  Check(current);
  int newpos = GetPos() + count;
  Check(newpos<=size);
  Check(count >= 0);
  std::memcpy(buffer, current, static_cast<size_t>(count));
  current += count;
  return count;
}

int cFileMem::Write(const void* buffer, int count) {
  Check(current);
  int newpos = GetPos() + count;
  Check(newpos<=MaxSize);
  Check(count >= 0);
  std::memcpy(current, buffer, static_cast<size_t>(count));
  current += count;
  if (newpos > size) size = newpos;
  return count;
}

int cFileMem::Seek(int position) {
  if (position < 0 || position >= size) return -1;
  current = start + position;
  return position;
}

int cFileMem::GetPos() { return static_cast<int>(current - start); }

int cFileMem::Size() { return size; }

cFileMem::~cFileMem() {
  if (owned && start) MemFree(start);
}
