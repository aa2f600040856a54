#pragma once
#include "game/filesys/FilePack.h"
#include "game/global/HashTable.h"

#include <cstdio>

// Shared state of the archive layer (one instance each for the whole run).
constexpr int kMaxPackFiles = 128;
constexpr int kPackMagic = 0x4B504642; // "BFPK"
constexpr int kPackHeaderSize = 12;
constexpr char kPackExtension[] = "packed";
constexpr char kPackListName[] = "filelist.2Bpack";

struct PackedEntry {
  int offset;
  int size;
  unsigned char pack;
};

extern cPackFile PackFile[kMaxPackFiles];
extern int nPackFiles;
extern CHashTableStr<PackedEntry> HashIndex;
extern FILE* LstFile;
extern int PackLocked;
// Directory entries read since the last list-recording start; while
// building, the number of records.
extern int PackEntryCounter;
