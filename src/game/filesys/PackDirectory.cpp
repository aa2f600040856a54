#include "game/filesys/PackDirectory.h"

#include "game/filesys/AbstractFile.h"
#include "game/filesys/PackState.h"
#include "game/global/StrUtil.h"

#include <cstdint>

namespace {

constexpr int kEntryFixedBytes = 12; // name length, size, offset

int32_t ReadInt32(cAbstractFile& file) {
  int32_t value = 0;
  file.Read(&value, sizeof value);
  return value;
}

} // namespace

PackDirectoryStatus ReadPackDirectory(cAbstractFile& file, int fileSize, std::vector<PackDirectoryEntry>& entries) {
  entries.clear();
  if (fileSize < kPackHeaderSize || file.Seek(0) != 0) return PackDirectoryStatus::WrongFormat;
  if (ReadInt32(file) != kPackMagic) return PackDirectoryStatus::WrongFormat;
  if (ReadInt32(file) != 0) return PackDirectoryStatus::WrongVersion;
  int32_t count = ReadInt32(file);
  int64_t pos = kPackHeaderSize;
  if (count < 0 || count > (fileSize - pos) / kEntryFixedBytes) return PackDirectoryStatus::WrongFormat;
  // A damaged count may still be large; the list grows as entries prove real.
  entries.reserve(static_cast<size_t>(count < 4096 ? count : 4096));
  for (int32_t i = 0; i < count; ++i) {
    if (pos + 4 > fileSize) return PackDirectoryStatus::WrongFormat;
    int32_t nameLength = ReadInt32(file);
    pos += 4;
    if (nameLength < 0 || nameLength >= kMaxPath || pos + nameLength + 8 > fileSize)
      return PackDirectoryStatus::WrongFormat;
    std::string name(static_cast<size_t>(nameLength), '\0');
    if (nameLength > 0) file.Read(name.data(), nameLength);
    int32_t size = ReadInt32(file);
    int32_t offset = ReadInt32(file);
    pos += nameLength + 8;
    entries.push_back({name, size, offset});
  }
  // Every entry's data must lie after the directory and inside the file.
  for (const PackDirectoryEntry& e : entries) {
    if (e.size < 0 || e.offset < pos || static_cast<int64_t>(e.offset) + e.size > fileSize)
      return PackDirectoryStatus::WrongFormat;
  }
  return PackDirectoryStatus::Ok;
}
