/*
 * Reads an archive's directory and checks its numbers against the file size before using them.
 * ReadPackHeader leaves the file just behind the count, and ReadPackEntries reads on from there
 * without seeking, so the two must run in that order on the same file. ReadPackDirectory joins
 * them into a list.
 */
#include "game/filesys/PackDirectory.h"

#include "game/filesys/AbstractFile.h"
#include "game/filesys/PackState.h"
#include "game/global/StrUtil.h"

#include <cstring>

namespace {

constexpr int kEntryFixedBytes = 12; // name length, size, offset

int32_t ReadInt32(cAbstractFile& file) {
  int32_t value = 0;
  file.Read(&value, sizeof value);
  return value;
}

int32_t Int32At(const char* bytes) {
  int32_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

} // namespace

PackDirectoryStatus ReadPackHeader(cAbstractFile& file, int fileSize, int32_t& count) {
  count = 0;
  if (fileSize < kPackHeaderSize || file.Seek(0) != 0) return PackDirectoryStatus::WrongFormat;
  if (ReadInt32(file) != kPackMagic) return PackDirectoryStatus::WrongFormat;
  if (ReadInt32(file) != 0) return PackDirectoryStatus::WrongVersion;
  count = ReadInt32(file);
  // A file of 100 bytes leaves 88 for entries and so admits at most 7; dividing avoids the
  // overflow that multiplying a bad count could cause.
  if (count < 0 || count > (fileSize - kPackHeaderSize) / kEntryFixedBytes) return PackDirectoryStatus::WrongFormat;
  return PackDirectoryStatus::Ok;
}

PackDirectoryStatus ReadPackEntries(cAbstractFile& file, int fileSize, int32_t count, PackEntryVisitor visit,
                                    void* context) {
  int64_t pos = kPackHeaderSize;
  int64_t lowestOffset = fileSize;
  // The name, then its size and offset, in one read.
  char record[kMaxPath + 8];
  for (int32_t i = 0; i < count; ++i) {
    if (pos + 4 > fileSize) return PackDirectoryStatus::WrongFormat;
    int32_t nameLength = ReadInt32(file);
    pos += 4;
    // A length below kMaxPath keeps the read of nameLength + 8 bytes inside record.
    if (nameLength < 0 || nameLength >= kMaxPath || pos + nameLength + 8 > fileSize)
      return PackDirectoryStatus::WrongFormat;
    file.Read(record, nameLength + 8);
    pos += nameLength + 8;
    int32_t size = Int32At(record + nameLength);
    int32_t offset = Int32At(record + nameLength + 4);
    // The entries still to come take at least their fixed bytes each.
    int64_t directoryEnd = pos + static_cast<int64_t>(count - i - 1) * kEntryFixedBytes;
    if (size < 0 || offset < directoryEnd || static_cast<int64_t>(offset) + size > fileSize)
      return PackDirectoryStatus::WrongFormat;
    // Names still to come may push the directory's end past an offset that passed above, so the
    // smallest one is kept for the last check.
    if (offset < lowestOffset) lowestOffset = offset;
    // The terminator overwrites the first byte of the stored size, so both numbers must be read
    // before this.
    record[nameLength] = 0;
    visit(record, size, offset, context);
  }
  // Now that the directory's end is known: every entry's data lies after it.
  return lowestOffset < pos ? PackDirectoryStatus::WrongFormat : PackDirectoryStatus::Ok;
}

PackDirectoryStatus ReadPackDirectory(cAbstractFile& file, int fileSize, std::vector<PackDirectoryEntry>& entries) {
  entries.clear();
  int32_t count = 0;
  PackDirectoryStatus status = ReadPackHeader(file, fileSize, count);
  if (status != PackDirectoryStatus::Ok) return status;
  // A damaged count may still be large; the list grows as entries prove real.
  entries.reserve(static_cast<size_t>(count < 4096 ? count : 4096));
  auto add = [](const char* name, int size, int offset, void* list) {
    static_cast<std::vector<PackDirectoryEntry>*>(list)->push_back({name, size, offset});
  };
  status = ReadPackEntries(file, fileSize, count, add, &entries);
  if (status != PackDirectoryStatus::Ok) entries.clear();
  return status;
}
