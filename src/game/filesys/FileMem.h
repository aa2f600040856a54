#pragma once
#include "game/filesys/AbstractFile.h"
#include "game/global/Check.h"

#include <cstring>

// A file over a memory buffer of fixed capacity; it never allocates. Reading
// and writing beyond the buffer is fatal. The stream calls are inline and the
// class final: native callbacks pass their parameters through one every
// step, and code holding a cFileMem calls them without a virtual call.
class cFileMem final : public cAbstractFile {
public:
  cFileMem(void* buffer, int capacity, bool owned);
  void SetBuffer(void* buffer, int capacity, bool owned, int size);

  bool Open(const char* name, int openMode) override {
    current = start;
    mode = openMode;
    size = (openMode & FILE_MODE_CREATE) ? 0 : MaxSize;
    return true;
  }
  bool Exist(const char*) override { return true; }
  bool Close() override {
    current = nullptr;
    return true;
  }
  int Read(void* buffer, int count) override {
    Check(current);
    const int newpos = GetPos() + count;
    Check(newpos<=size);
    Check(count >= 0);
    std::memcpy(buffer, current, static_cast<size_t>(count));
    current += count;
    return count;
  }
  int Write(const void* buffer, int count) override {
    Check(current);
    const int newpos = GetPos() + count;
    Check(newpos<=MaxSize);
    Check(count >= 0);
    std::memcpy(current, buffer, static_cast<size_t>(count));
    current += count;
    if (newpos > size) size = newpos;
    return count;
  }
  int Seek(int position) override {
    if (position < 0 || position >= size) return -1;
    current = start + position;
    return position;
  }
  int GetPos() override { return static_cast<int>(current - start); }
  int Size() override { return size; }
  ~cFileMem() override;
  cFileMem* AsMemory() override { return this; }

private:
  unsigned char* start = nullptr;
  unsigned char* current = nullptr;
  int size = 0;
  int MaxSize = 0;
  bool owned = false;
};
