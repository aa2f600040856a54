/*
 * Stores the level's weapon and ammo descriptions, gives access to their fields by name, and links
 * the weapons into a ring for priority switching. The tables are made first and their names filled
 * in; FillWeaponPriority then looks those names up, so it must come after both. LinkChain does the
 * linking and checks that one walk reaches every weapon, which decides whether the next fallback
 * is tried.
 */
#include "game/world/WeaponTables.h"

#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "game/world/WorldGVars.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <string>
#include <strings.h>
#include <vector>

namespace {

bool NameIs(const char* name, const char* attr) { return strcasecmp(name, attr) == 0; }

struct CallbackHelp {
  const char* name;
  const char* help;
};

// What each callback is called with, answered for its name.
const CallbackHelp kCallbackHelp[] = {
    {"OnPress", "OnPress(<EntityName>)"}, {"OnRelease", "OnRelease(<EntityName>)"},
    {"OnFire", "OnFire(<EntityName>)"},   {"OnHit", "OnHit(Attacker,HitX,HitY,HitZ,Attacked)"},
    {"OnStart", "OnStart(<EntityName>)"}, {"OnEnd", "OnEnd(<EntityName>)"},
    {"SetFx", "SetFx(<EntityName>)"},
};
// The first four rows of kCallbackHelp are the callbacks an ammo type has, so the row order
// matters.
constexpr int kAmmoCallbacks = 4;

// The help text of a callback name among the first `count`, or null.
const char* CallbackHelpText(const char* name, int count) {
  for (int i = 0; i < count; ++i)
    if (NameIs(name, kCallbackHelp[i].name)) return kCallbackHelp[i].help;
  return nullptr;
}

// The upgrade level of "Upgrd" and two digits, or -1 for another name.
int UpgradeLevel(const char* name) {
  // Both digits are required: "Upgrd07" gives 7, while "Upgrd7" fails the length test and gives
  // -1.
  if (std::strlen(name) != 7 || strncasecmp(name, "Upgrd", 5) != 0) return -1;
  // The cast matters because isdigit is undefined for negative char values.
  if (!std::isdigit(static_cast<unsigned char>(name[5])) || !std::isdigit(static_cast<unsigned char>(name[6])))
    return -1;
  return (name[5] - '0') * 10 + (name[6] - '0');
}

} // namespace

// A callback's name is answered with its help text, not with the function bound to it. An unknown
// name leaves out untouched.
bool WeaponDesc::GetString(const char* name, const char** out) const {
  if (NameIs(name, "Name")) {
    *out = Name.Str();
    return true;
  }
  const char* help = CallbackHelpText(name, static_cast<int>(std::size(kCallbackHelp)));
  if (help) *out = help;
  return help != nullptr;
}

bool WeaponDesc::SetString(const char* name, const char* text) {
  if (NameIs(name, "Name")) {
    Name.Assign(text);
    return true;
  }
  // Must stay in the row order of kCallbackHelp, as the loop uses one index for both.
  cPy_Function* const callbacks[] = {
      &OnPress, &OnRelease, &OnFire, &OnHit, &OnStart, &OnEnd, &SetFx};
  for (size_t i = 0; i < std::size(callbacks); ++i)
    if (NameIs(name, kCallbackHelp[i].name)) {
      callbacks[i]->SetFunc(text);
      return true;
    }
  return false;
}

bool WeaponDesc::GetNumber(const char* name, float* out) const {
  if (NameIs(name, "MinAmmo")) *out = MinAmmo;
  else if (NameIs(name, "iPrev")) *out = static_cast<float>(iPrev);
  else if (NameIs(name, "iNext")) *out = static_cast<float>(iNext);
  else if (NameIs(name, "iAmmo")) *out = static_cast<float>(iAmmo);
  else {
    const int level = UpgradeLevel(name);
    if (level < 0) return false;
    // Levels 1 to 16 sit at indexes 0 to 15. Another two-digit level, such as Upgrd00, counts as
    // known but leaves out unwritten, so the caller should preset it.
    if (level >= 1 && level <= kUpgrades) *out = Upgrd[level - 1] ? 1.0f : 0.0f;
  }
  return true;
}

bool WeaponDesc::SetNumber(const char* name, float value) {
  if (NameIs(name, "MinAmmo")) MinAmmo = value;
  else if (NameIs(name, "iPrev")) iPrev = static_cast<int>(value);
  else if (NameIs(name, "iNext")) iNext = static_cast<int>(value);
  else if (NameIs(name, "iAmmo")) iAmmo = static_cast<int>(value);
  else {
    const int level = UpgradeLevel(name);
    if (level < 0) return false;
    // Any value above 0.5 sets the upgrade; a level outside 1 to 16 is accepted and ignored.
    if (level >= 1 && level <= kUpgrades) Upgrd[level - 1] = value > 0.5f;
  }
  return true;
}

bool AmmoDesc::GetString(const char* name, const char** out) const {
  if (NameIs(name, "Name")) {
    *out = Name.Str();
    return true;
  }
  const char* help = CallbackHelpText(name, kAmmoCallbacks);
  if (help) *out = help;
  return help != nullptr;
}

bool AmmoDesc::SetString(const char* name, const char* text) {
  if (NameIs(name, "Name")) {
    Name.Assign(text);
    return true;
  }
  cPy_Function* const callbacks[kAmmoCallbacks] = {&OnPress, &OnRelease, &OnFire, &OnHit};
  for (int i = 0; i < kAmmoCallbacks; ++i)
    if (NameIs(name, kCallbackHelp[i].name)) {
      callbacks[i]->SetFunc(text);
      return true;
    }
  return false;
}

bool AmmoDesc::GetNumber(const char* name, float* out) const {
  if (NameIs(name, "Max")) *out = Max;
  else if (NameIs(name, "Charger")) *out = Charger;
  else return false;
  return true;
}

bool AmmoDesc::SetNumber(const char* name, float value) {
  if (NameIs(name, "Max")) Max = value;
  else if (NameIs(name, "Charger")) Charger = value;
  else return false;
  return true;
}

bool WeaponTables::InitWeap(int n) {
  if (n <= 0) return false;
  if (n > kMaxEntries) {
    LogError("ERROR : InitWeap(%d) refused: a weapon table holds at most %d weapons\n", n, kMaxEntries);
    return false;
  }
  // An existing table is kept, since replacing it would leave pointers handed out by Weap
  // dangling.
  if (weap_) {
    LogError("ERROR : the weapon table exists already; InitWeap(%d) ignored\n", n);
    return false;
  }
  weap_.reset(new WeaponDesc[n]);
  numWeap_ = n;
  return true;
}

bool WeaponTables::InitAmmo(int n) {
  if (n <= 0) return false;
  if (n > kMaxEntries) {
    LogError("ERROR : InitAmmo(%d) refused: an ammo table holds at most %d ammo types\n", n, kMaxEntries);
    return false;
  }
  if (ammo_) {
    LogError("ERROR : the ammo table exists already; InitAmmo(%d) ignored\n", n);
    return false;
  }
  ammo_.reset(new AmmoDesc[n]);
  numAmmo_ = n;
  return true;
}

// Invalidates every pointer obtained from Weap or Ammo, and lets InitWeap and InitAmmo make new
// tables.
void WeaponTables::Clear() {
  weap_.reset();
  ammo_.reset();
  numWeap_ = numAmmo_ = 0;
  firstWeapon_ = 0;
}

int WeaponTables::FindWeapon(const char* name, bool exactCase) const {
  for (int i = 0; i < numWeap_; ++i) {
    if (exactCase ? weap_[i].Name.CompareText(name) == 0 : weap_[i].Name.EqualsNoCaseText(name)) return i;
  }
  return -1;
}

// Turns comma-separated names into table indexes and links each to the next. For weapons A, B, C
// at 0, 1, 2 the order "C,A,B" gives slots 2, 0, 1, so 2 leads to 0, 0 to 1 and 1 back to 2, and
// the first weapon is 2.
bool WeaponTables::LinkChain(const char* order) {
  constexpr int kOrderSlots = 128;
  constexpr size_t kMaxOrderText = 1023;
  std::string text(order, std::min(std::strlen(order), kMaxOrderText));
  std::vector<std::string> names;
  for (size_t start = 0; names.size() < static_cast<size_t>(kOrderSlots);) {
    const size_t comma = text.find(',', start);
    std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    StrTrim(piece.data());
    // StrTrim edits the characters but cannot change the string's length, so the copy is taken
    // only up to the terminator.
    names.emplace_back(piece.c_str());
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Long enough for both the names and the weapons, so neither loop below runs past it; slots
  // without a name stay 0.
  std::vector<int> slots(std::max(numWeap_, kOrderSlots), 0);
  for (size_t i = 0; i < names.size(); ++i) {
    const int found = FindWeapon(names[i].c_str(), i + 1 == names.size());
    // An unknown name falls back to weapon 0, which normally doubles that weapon and makes the
    // final check fail.
    slots[i] = found < 0 ? 0 : found;
  }
  for (int i = 0; i < numWeap_; ++i) {
    // The modulo closes the ring from the last weapon to the first. Names beyond numWeap_ are not
    // linked.
    const int a = slots[i], b = slots[(i + 1) % numWeap_];
    weap_[a].iNext = b;
    weap_[b].iPrev = a;
  }
  firstWeapon_ = slots[0];
  // An empty table counts as linked; the walk below would read visited[0], which does not exist.
  if (numWeap_ == 0) return true;
  std::vector<bool> visited(numWeap_, false);
  int steps = 0;
  // The visited marks end the walk even in a broken chain. With three weapons, "A,A,B" links only
  // 0 and 1 to each other, so the walk takes 2 steps and the result is false.
  for (int w = 0; !visited[w]; w = weap_[w].iNext) {
    visited[w] = true;
    ++steps;
  }
  return steps == numWeap_;
}

void WeaponTables::FillWeaponPriority() {
  if (LinkChain(gvPriorityWeapon.Str())) return;
  // Skips a second try when the failed order already was the default.
  if (gvPriorityWeapon.value.Compare(gvPriorityWeapon.def) != 0) {
    LogWarning("INVALID WEAPON ORDER:\n PriorityWeapons = %s\n using default", gvPriorityWeapon.Str());
    // Overwrites the setting itself, so later reads of PriorityWeapon also give the default.
    gvPriorityWeapon.value.AssignCopy(gvPriorityWeapon.def);
    if (LinkChain(gvPriorityWeapon.Str())) return;
  }
  // The default names do not match this level's weapons: the table's own
  // order keeps every weapon reachable instead of stopping the program.
  LogError("INVALID DEFAULT WEAPON ORDER:\n PriorityWeapons = %s\n", gvPriorityWeapon.Str());
  for (int i = 0; i < numWeap_; ++i) {
    weap_[i].iNext = (i + 1) % numWeap_;
    weap_[(i + 1) % numWeap_].iPrev = i;
  }
  firstWeapon_ = 0;
}
