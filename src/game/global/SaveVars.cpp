#include "game/global/SaveVars.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

SaveVarTable::SaveVarTable() : index_(new CHashTable3<SaveVar>(kBuckets, true)) {}

SaveVarTable::~SaveVarTable() {
  DeletePrefix("");
  delete index_;
}

SaveVar* SaveVarTable::Link(SaveVar* var) {
  const char* name = var->name.Get();
  index_->InsertAt(name, index_->Index(name), var);
  var->next = first_;
  first_ = var;
  ++count_;
  return var;
}

bool SaveVarTable::Create(const char* name, const char* value) {
  Check(name);
  if (Find(name)) return false;
  SaveVar* var = new SaveVar;
  var->name.Assign(name);
  var->value.Assign(value ? value : "");
  Link(var);
  return true;
}

void SaveVarTable::AddNew(const char* name, size_t nameLength, const char* value, size_t valueLength) {
  SaveVar* var = new SaveVar;
  var->name.AssignPart(name, nameLength);
  var->value.AssignPart(value, valueLength);
  Link(var);
}

void SaveVarTable::DeletePrefix(const char* prefix) {
  Check(prefix);
  const size_t length = std::strlen(prefix);
  // Everything goes: a fresh index rather than one deletion per name.
  if (!length) {
    index_->CheckUnlocked();
    delete index_;
    index_ = new CHashTable3<SaveVar>(kBuckets, true);
  }
  for (SaveVar** link = &first_; *link;) {
    SaveVar* var = *link;
    if (std::strncmp(var->name.Get(), prefix, length) != 0) {
      link = &var->next;
      continue;
    }
    *link = var->next;
    if (length) index_->Delete(var->name.Get());
    delete var;
    --count_;
  }
}

void SaveVarTable::Swap(SaveVarTable& other) {
  std::swap(index_, other.index_);
  std::swap(first_, other.first_);
  std::swap(count_, other.count_);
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
    var->value.Assign(value ? value : "");
  else
    SaveVars().Create(name, value);
  return true;
}

void SaveVarDelPrefix(const char* prefix) { SaveVars().DeletePrefix(prefix); }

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
  long long sum = static_cast<long long>(value) + amount;
  return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

} // namespace

void SetSaveVarProgressHook(SaveVarProgressHook hook) { g_progressHook = hook; }

int SaveVarInc(const char* name, int amount) {
  const int dealsBefore = CountCrazyDeals();
  const int blueprintsBefore = GetNewBluePrints();
  const int value = AddHeld(SaveVarNumber(SaveVarGet(name)), amount);
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  SaveVarSet(name, text);
  if (g_progressHook) g_progressHook(dealsBefore, blueprintsBefore);
  return value;
}
