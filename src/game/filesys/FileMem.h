#pragma once
#include "game/filesys/AbstractFile.h"

// A file over a memory buffer of fixed capacity; it never allocates. Reading
// and writing beyond the buffer is fatal.
class cFileMem : public cAbstractFile {
public:
  cFileMem(void* buffer, int capacity, bool owned);
  void SetBuffer(void* buffer, int capacity, bool owned, int size);

  bool Open(const char* name, int mode) override;
  bool Exist(const char* name) override;
  bool Close() override;
  int Read(void* buffer, int size) override;
  int Write(const void* buffer, int size) override;
  int Seek(int position) override;
  int GetPos() override;
  int Size() override;
  ~cFileMem() override;

private:
  unsigned char* start = nullptr;
  unsigned char* current = nullptr;
  int size = 0;
  int MaxSize = 0;
  bool owned = false;
};
