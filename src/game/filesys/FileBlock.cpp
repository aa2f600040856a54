/*
 * Writes and reads nested blocks over a pack or disk file that it creates in Open and deletes in
 * Close. The open blocks form a linked stack, so they must end in the reverse order of their
 * beginning, and with the same id. Writing reserves a size field and fills it in when the block
 * ends; reading checks the id and passes over the size. Close must come before destruction and
 * after the last block has ended.
 */
#include "game/filesys/FileBlock.h"

#include "game/filesys/FilePack.h"
#include "game/global/Check.h"
#include "game/global/Memory.h"

#include <cstdint>
#include <cstdlib>

unsigned ID_to_DWORD(const char* id) {
  Check(id);
  unsigned value = 0;
  // Shorter names leave the upper bytes zero: "AB" gives 0x4241. The cast to unsigned char stops a
  // negative char from setting the higher bytes.
  for (int i = 0; i < 4 && id[i]; ++i) value |= static_cast<unsigned>(static_cast<unsigned char>(id[i])) << (8 * i);
  return value;
}

CFileBlock::~CFileBlock() { Check(!f); }

void CFileBlock::AccessError() {
  FatalError("File access error: CFileBlock: '%s' %s\n", f && f->GetFileName() ? f->GetFileName() : "", "");
  std::abort();
}

bool CFileBlock::Open(const char* filename, int mode, int flags) {
  Check(!block);
  Check(filename);
  Check(!f);
  // Writing goes straight to a disk file; only a pure read may look in the packs.
  bool packs = mode == FILE_MODE_READ && (!(flags & FILEBLOCK_DISK_ONLY) || (flags & FILEBLOCK_PACKS));
  if (packs)
    f = new cFilePack;
  else
    f = new cFileType;
  if ((flags & FILEBLOCK_TEST_EXIST) && !f->Exist(filename)) {
    delete f;
    f = nullptr;
    return false;
  }
  Check(f->Open( filename, mode ));
  return true;
}

bool CFileBlock::Close() {
  Check(!block);
  if (!f) return true;
  bool ok = f->Close();
  delete f;
  f = nullptr;
  return ok;
}

void CFileBlock::PushBlock(const char* id, int position) {
  Block* b = static_cast<Block*>(MemAlloc(sizeof(Block)));
  b->id = ID_to_DWORD(id);
  b->position = position;
  b->next = block;
  block = b;
}

void CFileBlock::PopBlock(const char* id) {
  Check(block);
  Check(block->id == ID_to_DWORD( id ));
  Block* b = block;
  block = b->next;
  MemFree(b);
}

bool CFileBlock::BeginWriteBlock(const char* id) {
  Check(f);
  WriteInt(static_cast<int>(ID_to_DWORD(id)));
  // The position of the size field, not of the id, is kept for EndWriteBlock to return to.
  int position = f->GetPos();
  if (position < 0) AccessError();
  WriteInt(0);
  PushBlock(id, position);
  return true;
}

bool CFileBlock::EndWriteBlock(const char* id) {
  Check(f);
  Check(block);
  int end = f->GetPos();
  if (end < 0 || f->Seek(block->position) < 0) AccessError();
  // The size leaves out its own field: with the field at 4 and the end at 18, it stores 18 - 4 - 4
  // = 10.
  WriteInt(end - block->position - 4);
  // Without the return to the end, the next write would land on the block's contents.
  if (f->Seek(end) < 0) AccessError();
  PopBlock(id);
  return true;
}

bool CFileBlock::BeginReadBlock(const char* id) {
  // Pushed first, so that the id just read can be compared with the top of the stack. Position 0
  // is a filler, as reading never goes back.
  PushBlock(id, 0);
  CheckText((unsigned)ReadInt() == block->id, "(dword)ReadInt() == block->id");
  ReadInt();
  return true;
}

bool CFileBlock::EndReadBlock(const char* id) {
  // Nothing is skipped here: the caller must have read the whole block, or the next id is read
  // from its remaining bytes.
  PopBlock(id);
  return true;
}

bool CFileBlock::Read(void* mem, int size) {
  Check(f);
  Check(mem);
  if (size == 0) return true;
  // A short file is an access error, never a read past its end.
  if (size < 0 || size > f->Size() - f->GetPos()) AccessError();
  if (f->Read(mem, size) != size) AccessError();
  return true;
}

bool CFileBlock::Write(const void* mem, int size) {
  Check(f);
  Check(mem);
  if (size == 0) return true;
  if (f->Write(mem, size) != size) AccessError();
  return true;
}

int CFileBlock::ReadInt() {
  int32_t data = -1;
  Check(Read( &data, sizeof(data) ));
  return data;
}

bool CFileBlock::WriteInt(int value) {
  int32_t data = value;
  return Write(&data, sizeof data);
}
