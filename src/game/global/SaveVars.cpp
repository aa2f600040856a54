/*
 * Keeps named texts in a linked list of pooled records, found through a hash index with open
 * addressing. A load calls StartLoad on an empty table and then AddLoaded for each variable, which
 * packs the texts into one block; texts created or outgrown later go to the heap. Emptying a table
 * returns its records to the free list and keeps the memory. The free functions below work on the
 * one table SaveVars() holds, and SaveVarInc also reports progress through a hook.
 */
#include "game/global/SaveVars.h"

#include "game/global/Check.h"
#include "game/global/Memory.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Eight bytes at a time: a load hashes every name of the savegame.
uint32_t HashName(const char* text, size_t length) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ length;
  for (; length >= 8; text += 8, length -= 8) {
    uint64_t word;
    std::memcpy(&word, text, 8);
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  // The last 0 to 7 bytes are packed lowest first: "ab" gives 0x6261.
  uint64_t rest = 0;
  for (size_t i = 0; i < length; ++i) rest |= static_cast<uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
  h = (h ^ rest) * 0xC4CEB9FE1A85EC53ull;
  return static_cast<uint32_t>(h ^ (h >> 29));
}

// A heap place for a text of `length` characters, with room to grow a little.
char* HeapText(const char* text, size_t length, uint32_t& room) {
  // At least 16 bytes, so a heap value of 5 characters can grow to 15 in place; one of 20 gets
  // exactly 21.
  room = static_cast<uint32_t>(std::max<size_t>(16, length + 1));
  char* copy = static_cast<char*>(MemAlloc(room));
  std::memcpy(copy, text, length);
  copy[length] = 0;
  return copy;
}

// Must be a power of two: sizes only double from here, and mask_ = size - 1 serves as a bit mask.
constexpr size_t kFirstSlots = 512;

} // namespace

SaveVarTable::~SaveVarTable() { Clear(); }

// Needs an index with a free slot, or the search for a missing name would not end; GrowIndex sees
// to both.
SaveVarTable::Slot* SaveVarTable::Probe(const char* name, size_t length, uint32_t hash) const {
  for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
    Slot* slot = &slots_[i];
    if (!slot->var) return slot;
    if (slot->hash == hash && slot->var->nameLength == length && std::memcmp(slot->var->name.text_, name, length) == 0)
      return slot;
  }
}

SaveVar* SaveVarTable::Find(const char* name) const {
  Check(name);
  // Also covers a table that has no slots yet, which Probe could not search.
  if (!count_) return nullptr;
  const size_t length = std::strlen(name);
  return Probe(name, length, HashName(name, length))->var;
}

// Room for `count` variables with at least half the slots free.
void SaveVarTable::GrowIndex(size_t count) {
  size_t size = slots_ ? mask_ + 1 : 0;
  // The first 512 slots serve 256 variables; the 257th needs 514 and doubles them to 1024.
  if (2 * count <= size) return;
  size = std::max(size, kFirstSlots);
  while (2 * count > size) size *= 2;
  std::unique_ptr<Slot[]> old = std::move(slots_);
  // mask_ still describes the old array here and changes only after this.
  const size_t oldSize = old ? mask_ + 1 : 0;
  slots_.reset(new Slot[size]());
  mask_ = size - 1;
  for (size_t i = 0; i < oldSize; ++i)
    if (SaveVar* var = old[i].var) *Probe(var->name.text_, var->nameLength, var->hash) = old[i];
}

// Linear probing: the entries after the freed slot move back into it where
// their probes would pass it, so that no search stops early.
void SaveVarTable::Unindex(Slot* slot) {
  size_t hole = static_cast<size_t>(slot - slots_.get());
  for (size_t i = (hole + 1) & mask_; slots_[i].var; i = (i + 1) & mask_) {
    // With 8 slots, a hole at 6 and an entry at 1, home 7 stays because its search starts past the
    // hole, while home 5 moves into it.
    const size_t home = slots_[i].hash & mask_;
    // The entry stays when its home lies cyclically in (hole, i].
    const bool stays = hole <= i ? hole < home && home <= i : hole < home || home <= i;
    if (stays) continue;
    slots_[hole] = slots_[i];
    hole = i;
  }
  slots_[hole] = Slot{};
}

void SaveVarTable::AddRecords(size_t add) {
  // Chunks are added, not resized, so pointers to existing records stay good.
  chunks_.emplace_back(new SaveVar[add]);
  SaveVar* chunk = chunks_.back().get();
  for (size_t i = add; i > 0; --i) {
    chunk[i - 1].next = freeRecords_;
    freeRecords_ = &chunk[i - 1];
  }
  records_ += add;
}

SaveVar* SaveVarTable::NewRecord() {
  // Grows by half, at least 32 records: 32, 64, 96, then 144.
  if (!freeRecords_) AddRecords(std::max<size_t>(32, records_ / 2));
  SaveVar* var = freeRecords_;
  freeRecords_ = var->next;
  var->next = nullptr;
  return var;
}

// Frees only heap texts, as loaded ones belong to block_. It overwrites var->next, so callers read
// that first.
void SaveVarTable::FreeRecord(SaveVar* var) {
  if (var->name.onHeap_) MemFree(var->name.text_);
  if (var->value.onHeap_) MemFree(var->value.text_);
  *var = SaveVar{};
  var->next = freeRecords_;
  freeRecords_ = var;
}

bool SaveVarTable::Create(const char* name, const char* value) {
  Check(name);
  const size_t length = std::strlen(name);
  // Comes before Probe because growing replaces the array the slot pointer would point into.
  GrowIndex(static_cast<size_t>(count_) + 1);
  const uint32_t hash = HashName(name, length);
  Slot* slot = Probe(name, length, hash);
  if (slot->var) return false;
  SaveVar* var = NewRecord();
  var->name.text_ = HeapText(name, length, var->name.room_);
  var->name.onHeap_ = true;
  var->nameLength = static_cast<uint32_t>(length);
  var->hash = hash;
  SetValue(var, value);
  *slot = Slot{var, hash};
  var->next = first_;
  first_ = var;
  ++count_;
  return true;
}

void SaveVarTable::SetValue(SaveVar* var, const char* value) {
  if (!value) value = "";
  const size_t length = std::strlen(value);
  SaveText& text = var->value;
  // A loaded "100" has 4 bytes of room: "250" overwrites it, "1000" moves to the heap. memmove
  // allows a value that points into this same text.
  if (text.text_ && length < text.room_) {
    std::memmove(text.text_, value, length + 1);
    return;
  }
  uint32_t room;
  char* copy = HeapText(value, length, room);
  // Freed only after the copy, since value may lie in the old text.
  if (text.onHeap_) MemFree(text.text_);
  text.text_ = copy;
  text.room_ = room;
  text.onHeap_ = true;
}

void SaveVarTable::Clear() {
  for (SaveVar* var = first_; var;) {
    SaveVar* next = var->next;
    FreeRecord(var);
    var = next;
  }
  if (slots_) std::fill(slots_.get(), slots_.get() + mask_ + 1, Slot{});
  first_ = lastLoaded_ = nullptr;
  count_ = 0;
  blockUsed_ = 0;
}

void SaveVarTable::DeletePrefix(const char* prefix) {
  Check(prefix);
  const size_t length = std::strlen(prefix);
  if (!length) {
    Clear();
    return;
  }
  // link is the pointer that leads to the current variable, so removing the first one needs no
  // special case.
  for (SaveVar** link = &first_; *link;) {
    SaveVar* var = *link;
    if (std::strncmp(var->name.text_, prefix, length) != 0) {
      link = &var->next;
      continue;
    }
    *link = var->next;
    // Has to precede FreeRecord, because Probe compares the name the record still holds.
    Unindex(Probe(var->name.text_, var->nameLength, var->hash));
    FreeRecord(var);
    --count_;
  }
  // Only with no variable left can the block be filled from its start again.
  if (!count_) blockUsed_ = 0;
}

// Trades pointers without copying texts, so a SaveVar pointer stays good but then belongs to the
// other table.
void SaveVarTable::Swap(SaveVarTable& other) {
  std::swap(slots_, other.slots_);
  std::swap(mask_, other.mask_);
  std::swap(chunks_, other.chunks_);
  std::swap(records_, other.records_);
  std::swap(freeRecords_, other.freeRecords_);
  std::swap(block_, other.block_);
  std::swap(blockSize_, other.blockSize_);
  std::swap(blockUsed_, other.blockUsed_);
  std::swap(first_, other.first_);
  std::swap(lastLoaded_, other.lastLoaded_);
  std::swap(count_, other.count_);
}

void SaveVarTable::ReleaseMemory() {
  // Any variable left would lose its record, and a loaded one its texts.
  Check(!count_);
  slots_.reset();
  mask_ = 0;
  chunks_.clear();
  records_ = 0;
  freeRecords_ = nullptr;
  block_.reset();
  blockSize_ = blockUsed_ = 0;
}

size_t SaveVarTable::KeptBytes() const {
  return (slots_ ? (mask_ + 1) * sizeof(Slot) : 0) + records_ * sizeof(SaveVar) + blockSize_;
}

void SaveVarTable::StartLoad(size_t count, size_t textBytes) {
  Check(!count_);
  GrowIndex(count);
  // In an empty set every record is on the free list, so only the shortfall is added.
  if (records_ < count) AddRecords(count - records_);
  // Two end bytes for each variable: 3 variables with 40 bytes of text need 46.
  const size_t bytes = textBytes + 2 * count;
  if (blockSize_ < bytes) {
    block_.reset(new char[bytes]);
    blockSize_ = bytes;
  }
  blockUsed_ = 0;
  lastLoaded_ = nullptr;
}

// Relies on StartLoad for the index and block space and grows neither. The texts need no end byte,
// and a duplicate uses no space.
bool SaveVarTable::AddLoaded(const char* name, size_t nameLength, const char* value, size_t valueLength) {
  Check(blockUsed_ + nameLength + valueLength + 2 <= blockSize_);
  const uint32_t hash = HashName(name, nameLength);
  Slot* slot = Probe(name, nameLength, hash);
  if (slot->var) return false;
  SaveVar* var = NewRecord();
  char* at = block_.get() + blockUsed_;
  std::memcpy(at, name, nameLength);
  at[nameLength] = 0;
  var->name.text_ = at;
  var->name.room_ = static_cast<uint32_t>(nameLength + 1);
  at += nameLength + 1;
  std::memcpy(at, value, valueLength);
  at[valueLength] = 0;
  var->value.text_ = at;
  var->value.room_ = static_cast<uint32_t>(valueLength + 1);
  blockUsed_ += nameLength + valueLength + 2;
  var->nameLength = static_cast<uint32_t>(nameLength);
  var->hash = hash;
  *slot = Slot{var, hash};
  (lastLoaded_ ? lastLoaded_->next : first_) = var;
  // Appending keeps the file's order, whereas Create puts new variables at the head.
  lastLoaded_ = var;
  ++count_;
  return true;
}

SaveVarTable& SaveVars() {
  static SaveVarTable table;
  return table;
}

const char* SaveVarGet(const char* name) {
  Check(name);
  const SaveVar* var = SaveVars().Find(name);
  return var ? var->value.Get() : nullptr;
}

bool SaveVarCreate(const char* name, const char* value) { return SaveVars().Create(name, value); }

bool SaveVarSet(const char* name, const char* value) {
  Check(name);
  if (SaveVar* var = SaveVars().Find(name))
    SaveVars().SetValue(var, value);
  else
    SaveVars().Create(name, value);
  return true;
}

void SaveVarDelPrefix(const char* prefix) { SaveVars().DeletePrefix(prefix); }

// Reads leading digits and ignores what follows: "12abc" gives 12, "abc" gives 0, "3000000000"
// gives 2147483647.
int SaveVarNumber(const char* text) {
  if (!text) return 0;
  long long n = std::strtoll(text, nullptr, 10);
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

namespace {

const char* NonEmptySaveVar(const char* name) {
  const char* value = SaveVarGet(name);
  return value && *value ? value : nullptr;
}

} // namespace

int CountCrazyDeals() {
  const char* active = SaveVarGet("JackInTheBox.Active");
  if (!active || std::strcmp(active, "1") != 0) return 0;
  int reached = 0;
  for (int deal = 1; deal <= 3; ++deal) {
    char name[32];
    std::snprintf(name, sizeof name, "CrazyDeal.%d.Var", deal);
    // The variable holds the name of another one, the counter: with CrazyDeal.1.Var "Kills",
    // CrazyDeal.1.Tgt "10" and Kills "12", deal 1 is reached.
    const char* counterName = NonEmptySaveVar(name);
    const char* counter = counterName ? NonEmptySaveVar(counterName) : nullptr;
    std::snprintf(name, sizeof name, "CrazyDeal.%d.Tgt", deal);
    const char* target = NonEmptySaveVar(name);
    if (counter && target && SaveVarNumber(counter) >= SaveVarNumber(target)) ++reached;
  }
  return reached;
}

int GetNewBluePrints() { return SaveVarNumber(SaveVarGet("NewBluePrintAvaliable")); }

namespace {

SaveVarProgressHook g_progressHook = nullptr;

int AddHeld(int value, int amount) {
  // Summed in 64 bits, so INT_MAX plus 1 stays at INT_MAX instead of overflowing.
  long long sum = static_cast<long long>(value) + amount;
  return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

} // namespace

void SetSaveVarProgressHook(SaveVarProgressHook hook) { g_progressHook = hook; }

int SaveVarInc(const char* name, int amount) {
  // Both are read before the write, since the named variable may itself be a counter, a target or
  // the blueprint count.
  const int dealsBefore = CountCrazyDeals();
  const int blueprintsBefore = GetNewBluePrints();
  const int value = AddHeld(SaveVarNumber(SaveVarGet(name)), amount);
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  SaveVarSet(name, text);
  // Runs after the new value is stored, so the hook can count again and compare with the numbers
  // from before.
  if (g_progressHook) g_progressHook(dealsBefore, blueprintsBefore);
  return value;
}
