// Block files: the engine's CArchIO (an "INI" block and a free walk of
// integers and strings, where damage must only set the error state) and the
// game's CFileBlock (nested blocks whose ids and sizes are taken from the
// file). A block id other than the one asked for ends the program by design,
// as a short CFileBlock read does; the walks ask only for what the file
// holds so that those ends are not reached.

#include "FuzzTarget.h"

#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/filesys/AbstractFile.h"
#include "game/filesys/FileBlock.h"
#include "game/filesys/Packs.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kInput[] = "input.blk";

int32_t Int32At(const uint8_t* data, size_t at) {
  int32_t v;
  std::memcpy(&v, data + at, 4);
  return v;
}

// load_ini_block, when the file starts with a present "INI" block; a block
// read back must write and read again to the same lines.
void ReadIniBlock(const uint8_t* data, size_t size) {
  if (size < 12 || Int32At(data, 0) == 0) return;
  if (static_cast<unsigned>(Int32At(data, 4)) != idblq_a_dword("INI")) return;
  std::vector<std::string> lines;
  {
    CArchIO in(kInput, "rb");
    CArchINI* ini = nullptr;
    load_ini_block(&in, &ini);
    in.cerrar(); // one file of the archive layer is open at a time
    if (!ini) std::abort();
    for (int i = 1; i <= ini->GetNumLines(); ++i) lines.emplace_back(ini->GetLine(i));
    char section[64];
    for (int i = 1; i <= ini->GetNumLines(); ++i) ini->GetSectionName(i, section, sizeof section);
    if (!lines.empty()) {
      CArchIO out("copy.blk", "wb");
      save_ini_block(&out, ini);
    }
    delete ini;
  }
  if (lines.empty()) return;
  CArchIO again("copy.blk", "rb");
  CArchINI* copy = nullptr;
  load_ini_block(&again, &copy);
  if (!copy || again.error || copy->GetNumLines() != static_cast<int>(lines.size())) std::abort();
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] != copy->GetLine(static_cast<int>(i) + 1)) std::abort();
  delete copy;
}

// Integers and strings in an order the file's own integers choose, until
// the reader reports the damage.
void WalkArchIO() {
  CArchIO in(kInput, "rb");
  char text[64] = {};
  char raw[16];
  for (int kind = 0; in.leer_int(&kind) == 0;) {
    bool isNull = false;
    switch (static_cast<unsigned>(kind) % 4) {
    case 0: in.leer_cadena_nula(text, sizeof text, &isNull); break;
    case 1: in.leer_cadena(text, 8); break;
    case 2: in.leer(raw, static_cast<int>(static_cast<unsigned>(kind) >> 8) % 17); break;
    default: break;
    }
    if (!in.error && !isNull && std::strlen(text) >= sizeof text) std::abort();
  }
  if (in.errorCode == 0) std::abort();
}

// Nested blocks, each read with the id the file holds and left by its size.
void WalkFileBlock(const uint8_t* data, size_t size) {
  CFileBlock file;
  file.Open(kInput, FILE_MODE_READ, FILEBLOCK_DISK_ONLY);
  size_t pos = 0;
  std::vector<std::pair<std::string, size_t>> open; // id, end of content
  char content[32];
  while (pos + 8 <= size) {
    const size_t limit = open.empty() ? size : open.back().second;
    if (pos + 8 > limit) break;
    char id[5] = {};
    std::memcpy(id, data + pos, 4);
    const int32_t length = Int32At(data, pos + 4);
    if (ID_to_DWORD(id) != static_cast<unsigned>(Int32At(data, pos)) || length < 0 ||
        static_cast<size_t>(length) > limit - pos - 8)
      break;
    file.BeginReadBlock(id);
    pos += 8;
    open.emplace_back(id, pos + static_cast<size_t>(length));
    // Content up to the first nested block candidate; at most a few bytes.
    const size_t n = std::min<size_t>(static_cast<size_t>(length) % sizeof content, open.back().second - pos);
    file.Read(content, static_cast<int>(n));
    pos += n;
    while (!open.empty() && pos + 8 > open.back().second) {
      const size_t end = open.back().second;
      while (pos < end) {
        const size_t step = std::min(end - pos, sizeof content);
        file.Read(content, static_cast<int>(step));
        pos += step;
      }
      file.EndReadBlock(open.back().first.c_str());
      open.pop_back();
    }
  }
  while (!open.empty()) {
    file.EndReadBlock(open.back().first.c_str());
    open.pop_back();
  }
  file.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  FuzzWorkFolder folder;
  WriteFuzzFile(kInput, data, size);
  // No archive here: files come from the disk and their names go to a list.
  OpenPackFile("Data", "", 0);
  ReadIniBlock(data, size);
  WalkArchIO();
  ClosePacks();
  std::remove("filelist.2Bpack");
  WalkFileBlock(data, size);
  return 0;
}
