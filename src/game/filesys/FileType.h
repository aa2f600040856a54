#pragma once
#include "game/filesys/AbstractFile.h"

#include <cstdio>

// A disk file over a buffered C stream. Opening a missing file is fatal:
// callers that accept one ask Exist first.
class cFileType : public cAbstractFile {
public:
  bool Open(const char* name, int mode) override;
  bool Exist(const char* name) override;
  bool Close() override;
  int Read(void* buffer, int size) override;
  int Write(const void* buffer, int size) override;
  int Seek(int position) override;
  int GetPos() override;
  int Size() override;
  ~cFileType() override;

  FILE* Stream() const { return f; }

protected:
  FILE* f = nullptr;
};
