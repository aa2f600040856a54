#pragma once
#include "game/filesys/FileType.h"

// An open archive: a disk file that remembers where its stream stands, so
// that reading neighbouring entries needs no seek.
class cPackFile : public cFileType {
public:
  bool Open(const char* name, int mode) override;
  int Read(void* buffer, int size) override;
  int Write(const void* buffer, int size) override;
  int Seek(int position) override;
  int GetPos() override;

  int CurrentPos = 0;
};

// The file kind every data reader uses: the entry of the latest archive that
// holds the name, else the disk file (with a warning). Only one may be open at
// a time, because the archives share their streams.
class cFilePack : public cFileType {
public:
  bool Open(const char* name, int mode) override;
  bool Exist(const char* name) override;
  bool Close() override;
  int Read(void* buffer, int size) override;
  int Write(const void* buffer, int size) override;
  int Seek(int position) override;
  int GetPos() override;
  int Size() override;

  // The name the next Open records in the file list in place of its own:
  // a file written under a temporary name is listed under the name it will
  // have. The text must outlive that Open.
  void ListAs(const char* name) { listAs = name; }

  bool IsPacked() const { return StartPos != 0; }
  int PackNumber() const { return packNumber; }

private:
  int StartPos = 0; // 0: read from disk (no entry starts where the header is)
  int SizeFile = 0;
  int packNumber = -1;
  const char* listAs = nullptr;
};
