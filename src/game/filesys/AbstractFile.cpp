/*
 * Holds the copied name and the mode shared by the file kinds, and builds both length-prefixed
 * string forms on the virtual Read and Write, so they work over whatever a derived class stores
 * in.
 */
#include "game/filesys/AbstractFile.h"

#include "game/global/Check.h"
#include "game/global/Memory.h"

#include <cstdint>
#include <cstring>

bool cAbstractFile::Open(const char* name, int openMode) {
  // A second Open without a Close between them fails here, because the copied name marks the
  // object as open.
  Check(FileName == NULL);
  Check(name != NULL);
  size_t n = std::strlen(name) + 1;
  FileName = static_cast<char*>(MemAlloc(n));
  std::memcpy(FileName, name, n);
  mode = openMode;
  return true;
}

bool cAbstractFile::Close() {
  if (!FileName) return false;
  MemFree(FileName);
  FileName = nullptr;
  return true;
}

cAbstractFile::~cAbstractFile() {
  if (FileName) MemFree(FileName);
}

int cAbstractFile::WriteShortString(const char* text) {
  int Res = static_cast<int>(std::strlen(text));
  // The length must fit its single byte: 255 characters is the longest text, returned as 256 bytes
  // written.
  Check(Res<256);
  unsigned char SSize = static_cast<unsigned char>(Res);
  return Write(&SSize, sizeof SSize) + Write(text, Res);
}

int cAbstractFile::ReadShortString(char* buffer, int size) {
  unsigned char SSize = 0;
  int Res = Read(&SSize, sizeof SSize);
  Check(Res==sizeof(SSize));
  // Compared as a whole number: a byte-sized view of 256 would refuse every text.
  Check(size>SSize);
  Read(buffer, SSize);
  buffer[SSize] = 0;
  return 1 + SSize;
}

int cAbstractFile::WriteString(const char* text) {
  int32_t SSize = static_cast<int32_t>(std::strlen(text));
  return Write(&SSize, sizeof SSize) + Write(text, SSize);
}

int cAbstractFile::ReadString(char* buffer, int size) {
  int32_t SSize = 0;
  int Res = Read(&SSize, sizeof SSize);
  Check(Res==sizeof(SSize));
  Check(size>SSize);
  // A negative length would pass the size test above, then reach Read and the index of the
  // terminator.
  Check(SSize >= 0);
  Read(buffer, SSize);
  buffer[SSize] = 0;
  return 4 + SSize;
}
