#include "game/filesys/PackDirectory.h"

#include "game/filesys/AbstractFile.h"
#include "game/filesys/PackState.h"
#include "game/global/StrUtil.h"

namespace {

constexpr int kEntryFixedBytes = 12; // name length, size, offset

int32_t ReadInt32(cAbstractFile& file) {
  int32_t value = 0;
  file.Read(&value, sizeof value);
  return value;
}

} // namespace

PackDirectoryStatus ReadPackHeader(cAbstractFile& file, int fileSize, int32_t& count) {
  count = 0;
  if (fileSize < kPackHeaderSize || file.Seek(0) != 0) return PackDirectoryStatus::WrongFormat;
  if (ReadInt32(file) != kPackMagic) return PackDirectoryStatus::WrongFormat;
  if (ReadInt32(file) != 0) return PackDirectoryStatus::WrongVersion;
  count = ReadInt32(file);
  if (count < 0 || count > (fileSize - kPackHeaderSize) / kEntryFixedBytes) return PackDirectoryStatus::WrongFormat;
  return PackDirectoryStatus::Ok;
}

PackDirectoryStatus ReadPackEntries(cAbstractFile& file, int fileSize, int32_t count,
                                    std::vector<PackDirectoryEntry>& entries) {
  entries.clear();
  int64_t pos = kPackHeaderSize;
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
    // The entries still to come take at least their fixed bytes each.
    int64_t directoryEnd = pos + static_cast<int64_t>(count - i - 1) * kEntryFixedBytes;
    if (size < 0 || offset < directoryEnd || static_cast<int64_t>(offset) + size > fileSize)
      return PackDirectoryStatus::WrongFormat;
    entries.push_back({std::move(name), size, offset});
  }
  // Now that the directory's end is known: every entry's data lies after it.
  for (const PackDirectoryEntry& e : entries)
    if (e.offset < pos) return PackDirectoryStatus::WrongFormat;
  return PackDirectoryStatus::Ok;
}

PackDirectoryStatus ReadPackDirectory(cAbstractFile& file, int fileSize, std::vector<PackDirectoryEntry>& entries) {
  entries.clear();
  int32_t count = 0;
  PackDirectoryStatus status = ReadPackHeader(file, fileSize, count);
  return status == PackDirectoryStatus::Ok ? ReadPackEntries(file, fileSize, count, entries) : status;
}
