#include "game/filesys/SaveGame.h"

#include "game/engine3d/util/ArchFile.h"
#include "game/filesys/AbstractFile.h"
#include "game/filesys/FileMem.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/SaveVars.h"
#include "game/global/StrUtil.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

GVarString gvLastSaveGameName("LastSaveGameName", 0, "", "Last SaveGame Name");

namespace {

// A savegame is a few kilobytes; anything far larger is not one of ours and
// is not read into memory.
constexpr long kMaxSaveGameBytes = 64L * 1024 * 1024;
constexpr size_t kKeptLoadBuffer = 1024 * 1024;

// Reads the savegame layout from bytes, never past their end.
class SaveGameBytes {
public:
  SaveGameBytes(const unsigned char* data, size_t size) : at_(data), end_(data + size) {}

  bool Int(int32_t& value) {
    if (end_ - at_ < 4) return false;
    std::memcpy(&value, at_, 4);
    at_ += 4;
    return true;
  }
  // A text of at most `limit` characters, left where it lies.
  bool Text(int limit, const char*& text, size_t& length) {
    int32_t n;
    if (!Int(n)) return Fail("the file ends early");
    if (n < 0 || n > limit) return Fail("a text is longer than a savegame holds");
    if (end_ - at_ < n) return Fail("the file ends early");
    text = reinterpret_cast<const char*>(at_);
    length = static_cast<size_t>(n);
    at_ += n;
    return true;
  }
  // The first `limit` characters of a text (all of a shorter one).
  bool TextStart(int limit, const char*& text, size_t& length) {
    int32_t n;
    if (!Int(n) || n < 0) return false;
    length = std::min(static_cast<size_t>(n), static_cast<size_t>(limit));
    if (Left() < length) return false;
    text = reinterpret_cast<const char*>(at_);
    at_ += length;
    return true;
  }
  bool Fail(const char* why) {
    error = why;
    return false;
  }
  size_t Left() const { return static_cast<size_t>(end_ - at_); }

  const char* error = "the file ends early";

private:
  const unsigned char* at_;
  const unsigned char* end_;
};

bool IsHeader(const char* text, size_t length) {
  return length == sizeof kSaveGameHeader - 1 && std::memcmp(text, kSaveGameHeader, length) == 0;
}

// The local time as asctime writes it, without its line feed.
std::string TimeText() {
  std::time_t now = static_cast<std::time_t>(CalendarSeconds());
  std::tm local;
  char text[64] = "";
  if (localtime_r(&now, &local) && asctime_r(&local, text)) text[std::strcspn(text, "\n")] = 0;
  return text;
}

void LogDamaged(const char* name, const char* why) {
  LogError("ERROR: Savegame file '%s' is damaged: %s.\n", name ? name : "", why);
}

// The set a savegame is read into before it replaces the save variables. It
// keeps its records, index and text block from one load to the next, unless an
// unusually large savegame made them big.
SaveVarTable& LoadTable() {
  static SaveVarTable table;
  return table;
}

void FinishLoad(SaveVarTable& loaded) {
  loaded.DeletePrefix("");
  if (loaded.KeptBytes() > kKeptLoadBuffer) loaded.ReleaseMemory();
}

struct TextSpan {
  const char* text;
  size_t length;
};

bool ReadSaveVarsNamed(const unsigned char* data, size_t size, const char* name) {
  SaveGameBytes in(data, size);
  TextSpan header{}, description{};
  if (!in.Text(kMaxSaveText, header.text, header.length) || !IsHeader(header.text, header.length)) {
    LogText(kLogError, "Invalid Savegame file.\n");
    return false;
  }
  int32_t count = 0;
  if (!in.Text(kMaxSaveText, description.text, description.length) || !in.Int(count)) {
    LogDamaged(name, in.error);
    return false;
  }
  if (count < 0) {
    LogDamaged(name, "the number of variables is negative");
    return false;
  }
  // Every pair is checked before any is taken: a refused file changes nothing.
  const SaveGameBytes pairs = in;
  size_t textBytes = 0;
  for (int32_t i = 0; i < count; ++i) {
    TextSpan n, v;
    if (!in.Text(kMaxSaveText, n.text, n.length) || !in.Text(kMaxSaveValue, v.text, v.length)) {
      LogDamaged(name, in.error);
      return false;
    }
    textBytes += n.length + v.length;
  }
  // Read apart and swapped in whole, in the file's order.
  SaveVarTable& loaded = LoadTable();
  loaded.StartLoad(static_cast<size_t>(count), textBytes);
  in = pairs;
  std::string_view twice;
  bool anyTwice = false;
  for (int32_t i = 0; i < count; ++i) {
    TextSpan n{}, v{};
    Check(in.Text(kMaxSaveText, n.text, n.length) && in.Text(kMaxSaveValue, v.text, v.length));
    // Names are texts: a NUL inside one ends it.
    n.length = strnlen(n.text, n.length);
    if (loaded.AddLoaded(n.text, n.length, v.text, v.length)) continue;
    // The first name in sort order that stands twice is the one reported.
    const std::string_view again(n.text, n.length);
    if (!anyTwice || again < twice) twice = again;
    anyTwice = true;
  }
  if (anyTwice) {
    FinishLoad(loaded);
    LogError("ERROR: Savegame file '%s' is damaged: '%.*s' stands twice.\n", name ? name : "",
             static_cast<int>(twice.size()), twice.data());
    return false;
  }
  SaveVars().Swap(loaded);
  FinishLoad(loaded);
  gvLastSaveGameName.value.AssignPart(description.text, description.length);
  LogDetail("Loading %d values:\n", count);
  for (const SaveVar* v = SaveVars().First(); v; v = v->next) LogDetail("'%s' = '%s'\n", v->name.Get(), v->value.Get());
  return true;
}

// The whole file in memory; false (logged) when it cannot be read.
bool LoadSaveGameFile(const char* path, std::vector<unsigned char>& bytes) {
  FILE* f = arch_fopen_disk(path, "rb");
  if (!f) {
    LogError("ERROR: Savegame file not found: '%s'\n", path);
    return false;
  }
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  long size = ok ? std::ftell(f) : -1;
  ok = ok && size >= 0 && size <= kMaxSaveGameBytes && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    bytes.resize(static_cast<size_t>(size));
    ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  }
  std::fclose(f);
  if (!ok) LogError("ERROR: Savegame file '%s' can not be read.\n", path);
  return ok;
}

// The texts a savegame holds must fit the reader's limits.
bool FitsSaveGame(const char* path, const char* description) {
  if (std::strlen(description) > static_cast<size_t>(kMaxSaveText)) {
    LogError("ERROR: SaveGame '%s': the description is longer than %d characters; not saved.\n", path, kMaxSaveText);
    return false;
  }
  for (const SaveVar* v = SaveVars().First(); v; v = v->next) {
    if (std::strlen(v->name.Get()) > static_cast<size_t>(kMaxSaveText) ||
        std::strlen(v->value.Get()) > static_cast<size_t>(kMaxSaveValue)) {
      LogError("ERROR: SaveGame '%s': the variable '%.64s' is longer than a savegame holds (%d characters of name, "
               "%d of value); not saved.\n",
               path, v->name.Get(), kMaxSaveText, kMaxSaveValue);
      return false;
    }
  }
  return true;
}

size_t SaveGameSize(const char* description) {
  size_t size = 4 + std::strlen(kSaveGameHeader) + 4 + std::strlen(description) + 4;
  for (const SaveVar* v = SaveVars().First(); v; v = v->next)
    size += 8 + std::strlen(v->name.Get()) + std::strlen(v->value.Get());
  return size;
}

long long ModifiedTime(const char* path) {
  ArchStat st;
  return arch_stat(path, &st) == 0 ? st.modified : 0;
}

} // namespace

bool WriteSaveVars(cAbstractFile& file, const char* description) {
  const std::string timeText = description ? std::string() : TimeText();
  const int32_t count = SaveVars().Count();
  LogDetail("Saving %d values:\n", count);
  file.WriteString(kSaveGameHeader);
  file.WriteString(description ? description : timeText.c_str());
  file.Write(&count, sizeof count);
  for (const SaveVar* v = SaveVars().First(); v; v = v->next) {
    file.WriteString(v->name.Get());
    file.WriteString(v->value.Get());
    LogDetail("'%s' = '%s'\n", v->name.Get(), v->value.Get());
  }
  return true;
}

bool ReadSaveVarsFrom(const unsigned char* data, size_t size) { return ReadSaveVarsNamed(data, size, nullptr); }

bool ReadSaveVars(cAbstractFile& file) {
  const int size = file.Size() - file.GetPos();
  if (size < 0 || size > kMaxSaveGameBytes) {
    LogError("ERROR: Savegame file '%s' can not be read.\n", file.GetFileName() ? file.GetFileName() : "");
    return false;
  }
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  if (size > 0) file.Read(bytes.data(), size);
  return ReadSaveVarsNamed(bytes.data(), bytes.size(), file.GetFileName());
}

bool IsSaveGamePath(const char* path) {
  if (path && *path && std::strlen(path) < static_cast<size_t>(kMaxPath) && IsRelativeDataPath(path)) return true;
  LogError("ERROR: '%.*s' is no savegame name inside the game's folder.\n", kMaxPath, path ? path : "");
  return false;
}

bool WriteSaveGame(const char* path, const char* description) {
  if (!IsSaveGamePath(path)) return false;
  const std::string timeText = description ? std::string() : TimeText();
  if (!description) description = timeText.c_str();
  if (!FitsSaveGame(path, description)) return false;

  std::vector<unsigned char> bytes(SaveGameSize(description));
  cFileMem memory(bytes.data(), static_cast<int>(bytes.size()), false);
  memory.Open(nullptr, FILE_MODE_WRITE | FILE_MODE_CREATE);
  WriteSaveVars(memory, description);
  memory.Close();

  AtomicFileWriter writer(path, "wb");
  // A short write (a full disk) leaves the temporary file to the writer, which
  // removes it: only a complete file replaces the previous one.
  const bool ok = writer.File() && std::fwrite(bytes.data(), 1, bytes.size(), writer.File()) == bytes.size() &&
                  writer.Commit();
  if (!ok) LogError("ERROR: SaveGame '%s' could not be written; the previous file is kept.\n", path);
  return ok;
}

bool ReadSaveGame(const char* path) {
  if (!IsSaveGamePath(path)) return false;
  // Kept from one load to the next (a fresh buffer costs its pages every
  // time), unless an unusually large file made it big.
  static std::vector<unsigned char> bytes;
  const bool ok = LoadSaveGameFile(path, bytes) && ReadSaveVarsNamed(bytes.data(), bytes.size(), path);
  if (bytes.capacity() > kKeptLoadBuffer) std::vector<unsigned char>().swap(bytes);
  return ok;
}

bool ReadSaveGameHeader(const char* path, char (&description)[kMaxSaveListText + 1]) {
  description[0] = 0;
  if (!IsSaveGamePath(path) || arch_access(path, 0) != 0) return false;
  FILE* f = arch_fopen_disk(path, "rb");
  if (!f) return false;
  unsigned char head[4 + kMaxSaveText + 4 + kMaxSaveListText];
  size_t size = std::fread(head, 1, sizeof head, f);
  std::fclose(f);

  SaveGameBytes in(head, size);
  const char* text;
  size_t length;
  if (!in.Text(kMaxSaveText, text, length) || !IsHeader(text, length) ||
      !in.TextStart(kMaxSaveListText, text, length))
    return false;
  std::memcpy(description, text, length);
  description[length] = 0;
  return true;
}

std::vector<SaveGameEntry> GetSaveGamesList(const char* folder) {
  std::vector<SaveGameEntry> entries;
  if (!IsSaveGamePath(folder)) return entries;
  const size_t length = std::strlen(folder);
  const std::string base = std::string(folder) + (length && folder[length - 1] == '/' ? "Save" : "/Save");
  std::vector<long long> times;
  for (int slot = 0; slot < kSaveSlots; ++slot) {
    const std::string path = base + std::to_string(slot) + ".sav";
    if (path.size() >= static_cast<size_t>(kMaxPath) || arch_access(path.c_str(), 0) != 0) continue;
    SaveGameEntry entry{};
    char description[kMaxSaveListText + 1];
    if (!ReadSaveGameHeader(path.c_str(), description)) continue;
    StrFormat(entry.description, sizeof entry.description, slot == 0 ? "AutoSave-%s" : "%s", description);
    entry.slot = slot;
    entries.push_back(entry);
    times.push_back(ModifiedTime(path.c_str()));
  }
  // Newest first; the automatic save keeps its place at the head.
  std::vector<size_t> order(entries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  const size_t first = !entries.empty() && entries[0].slot == 0 ? 1 : 0;
  std::stable_sort(order.begin() + static_cast<long>(first), order.end(),
                   [&](size_t a, size_t b) { return times[a] > times[b]; });
  std::vector<SaveGameEntry> sorted;
  sorted.reserve(entries.size());
  for (size_t i : order) sorted.push_back(entries[i]);
  return sorted;
}
