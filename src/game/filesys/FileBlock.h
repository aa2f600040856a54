#pragma once

class cAbstractFile;

// Open flags of CFileBlock.
constexpr int FILEBLOCK_DISK_ONLY = 1;
constexpr int FILEBLOCK_PACKS = 2; // overrides FILEBLOCK_DISK_ONLY
constexpr int FILEBLOCK_TEST_EXIST = 0x10;

// The first four characters of a block name, the first in the lowest byte.
unsigned ID_to_DWORD(const char* id);

// The game's chunked file: blocks of a four-character id and a 32-bit size
// (the bytes after the size field), nesting freely. Written to disk, read
// from the packs or the disk. A failed transfer or seek is fatal.
class CFileBlock {
public:
  CFileBlock() = default;
  ~CFileBlock();
  CFileBlock(const CFileBlock&) = delete;
  CFileBlock& operator=(const CFileBlock&) = delete;

  // False only for a missing file with FILEBLOCK_TEST_EXIST.
  bool Open(const char* filename, int mode, int flags);
  bool Close();
  bool BeginWriteBlock(const char* id);
  bool EndWriteBlock(const char* id);
  bool BeginReadBlock(const char* id);
  bool EndReadBlock(const char* id);
  bool Read(void* mem, int size);
  bool Write(const void* mem, int size);
  int ReadInt();
  bool WriteInt(int value);

private:
  struct Block {
    unsigned id;
    int position;
    Block* next;
  };
  void PushBlock(const char* id, int position);
  void PopBlock(const char* id);
  [[noreturn]] void AccessError();

  cAbstractFile* f = nullptr;
  Block* block = nullptr;
};
