#pragma once
#include "game/filesys/AbstractFile.h"

#include <cstdio>

// A disk file over a buffered C stream. A file that cannot be opened (a
// missing one, a folder, a name outside the game's folder) is refused with a
// logged error: Open answers false and the object stays closed.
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
