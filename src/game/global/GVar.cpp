/*
 * Keeps configuration variables findable by name, prints them and sets them from text. Each
 * constructor pushes its object onto a linked list; InitGVars later enters the same objects in a
 * hash table, and FindGVar walks the list whenever that table does not exist. Neither structure
 * owns the variables, so they must outlive both. Setting from text parses by kind, then limits a
 * number to the range written in its own description, so rewording a description can change which
 * values are accepted.
 */
#include "game/global/GVar.h"

#include "game/global/Check.h"
#include "game/global/HashTable.h"
#include "game/global/Log.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Constant-initialised, so declarations in any translation unit may link
// themselves in during static initialisation.
GVar* g_gvarList = nullptr;
CHashTable3<GVar>* hgVar = nullptr;

bool StartsWithNoCase(const char* name, const char* prefix) {
  return strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}

} // namespace

GVar::GVar(const char* n, unsigned char f, const char* d, GVarKind k)
    : next(g_gvarList), name(n), description(d ? d : ""), flags(f), kind(k) {
  g_gvarList = this;
}

// A read-only variable lets only the read-only bit itself be changed. The test is for exactly that
// value, so clearing GVF_READONLY | GVF_SAVE (3) in one call is refused; clear GVF_READONLY first,
// then the rest.
bool GVar::SetFlag(unsigned bits, bool on) {
  if (IsReadOnly() && bits != GVF_READONLY) return false;
  if (on)
    flags |= bits;
  else
    flags &= ~bits;
  return true;
}

GVar* FirstGVar() { return g_gvarList; }

void InitGVars() {
  Check(hgVar==NULL);
  hgVar = new CHashTable3<GVar>(457, false);
  // The table ignores case, so declarations named "Debug" and "debug" collide here and reach
  // FatalError.
  for (GVar* v = g_gvarList; v; v = v->next)
    if (!hgVar->Add(v->name, v, true)) FatalError("InitGVars: variable already defined: %s", v->name);
}

void DoneGVars() {
  Check(hgVar!=NULL);
  // This frees the table and its entries; the GVars they point at stay linked in the list.
  delete hgVar;
  // Null sends FindGVar back to the list and satisfies the check in a later InitGVars.
  hgVar = nullptr;
}

GVar* FindGVarInList(const char* name) {
  if (!name) return nullptr;
  for (GVar* v = g_gvarList; v; v = v->next)
    if (strcasecmp(v->name, name) == 0) return v;
  return nullptr;
}

GVar* FindGVar(const char* name) {
  if (!name) return nullptr;
  return hgVar ? hgVar->Find(name) : FindGVarInList(name);
}

// Answers a name only when exactly one variable starts with the prefix. If a full name also begins
// a longer one, both count and the answer is null. The prefix must not be null.
const char* CompleteGVarName(const char* prefix) {
  int count = 0;
  GVar* last = nullptr;
  for (GVar* v = g_gvarList; v; v = v->next) {
    if (StartsWithNoCase(v->name, prefix)) {
      ++count;
      last = v;
    }
  }
  return count == 1 ? last->name : nullptr;
}

void ShowGVars(const char* prefix) {
  LogText(0, "\n");
  int count = 0;
  for (GVar* v = g_gvarList; v; v = v->next) {
    // A null prefix lists every variable and leaves out the closing count.
    if (prefix && !StartsWithNoCase(v->name, prefix)) continue;
    switch (v->kind) {
    case GVK_STRING:
      LogPrint("%-30s = %-32s    ### %s\n", v->name, static_cast<GVarString*>(v)->Str(), v->description);
      break;
    case GVK_INT:
      LogPrint("%-30s = %-32i    ### %s\n", v->name, static_cast<GVarInt*>(v)->value, v->description);
      break;
    case GVK_FLOAT:
      LogPrint("%-30s = %-32f    ### %s\n", v->name, static_cast<double>(static_cast<GVarFloat*>(v)->value),
               v->description);
      break;
    case GVK_LIST:
      LogPrint("\n\n%-30s = <List of defines>                   ### %s\n", v->name, v->description);
      break;
    case GVK_CALLBACK:
      LogPrint("\n\n%-30s = <Callback function>                 ### %s\n", v->name, v->description);
      break;
    default:
      LogText(0, "??????????????????????????????????\n");
      break;
    }
    ++count;
  }
  if (prefix) LogPrint(" %d vars with \"%s\"\n", count, prefix);
}

namespace {

// Reads a decimal number ("-2", "0.5") where `p` points, skipping blanks
// before it; null when there is none. "0..6" reads as 0, then "..".
const char* ReadNumber(const char* p, double* value) {
  while (*p == ' ' || *p == '\t') ++p;
  const char* end = p;
  if (*end == '-' || *end == '+') ++end;
  const char* digits = end;
  while (*end >= '0' && *end <= '9') ++end;
  // A dot belongs to the number only when a digit follows: ".5" reads as 0.5, while "5." reads as
  // 5 and leaves the dot.
  if (end[0] == '.' && end[1] >= '0' && end[1] <= '9')
    for (++end; *end >= '0' && *end <= '9';) ++end;
  // A lone sign or no digit at all is no number. The length limit leaves room for 31 characters
  // and the terminator.
  if (end == digits || end - p >= 32) return nullptr;
  char number[32];
  // The copy holds strtod to the scanned part; on the description itself it would also take the
  // exponent of "1e5".
  std::memcpy(number, p, static_cast<size_t>(end - p));
  number[end - p] = 0;
  *value = std::strtod(number, nullptr);
  return end;
}

const char* SkipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// A group "(a/b/c)", "(a..b)" or "(a...b)" from its opening character: the
// lowest and highest number in it.
bool ReadRangeGroup(const char* p, char close, double* low, double* high) {
  double v = 0;
  p = ReadNumber(p, &v);
  if (!p) return false;
  *low = *high = v;
  for (;;) {
    p = SkipBlanks(p);
    if (*p == close) return true;
    // Three dots must be skipped together: after only two, "0...5" would go on at ".5" and give a
    // highest number of 0.5 instead of 5.
    if (*p == '/')
      ++p;
    else if (p[0] == '.' && p[1] == '.')
      p += p[2] == '.' ? 3 : 2;
    else
      return false;
    if (!(p = ReadNumber(p, &v))) return false;
    *low = std::min(*low, v);
    *high = std::max(*high, v);
  }
}

// The integer of a text by atoi's rules, or false when it does not fit an int.
bool ParseInt(const char* text, int* out) {
  // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would refuse
  // a good number.
  errno = 0;
  const long long v = std::strtoll(text, nullptr, 10);
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  *out = static_cast<int>(v);
  return true;
}

bool ParseFloat(const char* text, float* out) {
  const double v = std::atof(text);
  // "1e39" is finite as a double but exceeds FLT_MAX, so it is refused before the cast, as are
  // "inf" and "nan".
  if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return false;
  *out = static_cast<float>(v);
  return true;
}

void WarnValue(const GVar* var, const char* text, const char* problem, const char* used) {
  LogError("WARNING : '%s' = '%s' %s; %s is used\n", var->name, text, problem, used);
}

template <typename Number>
Number Clamped(const GVar* var, const char* text, Number value) {
  double low = 0, high = 0;
  // Both ends belong to the range. For "(0/1)", 1 passes unchanged, while 5 becomes 1 and -3
  // becomes 0, each with a warning.
  if (!StatedGVarRange(var, &low, &high) || (value >= low && value <= high)) return value;
  const Number clamped = static_cast<Number>(value < low ? low : high);
  char range[64], used[32];
  // An infinite low end marks the "max." form, where a value can only be too high and no lower end
  // is worth printing.
  if (low == -HUGE_VAL)
    std::snprintf(range, sizeof range, "is above its maximum %g", high);
  else
    std::snprintf(range, sizeof range, "is outside its range %g..%g", low, high);
  std::snprintf(used, sizeof used, "%g", static_cast<double>(clamped));
  WarnValue(var, text, range, used);
  return clamped;
}

} // namespace

bool StatedGVarRange(const GVar* var, double* low, double* high) {
  if (var->kind != GVK_INT && var->kind != GVK_FLOAT) return false;
  for (const char* p = var->description; *p; ++p) {
    if (*p != '(' && *p != '[') continue;
    const char close = *p == '(' ? ')' : ']';
    if (std::strncmp(p + 1, "max.", 4) == 0) {
      double v = 0;
      // The closing character must follow the number, so "(max. 10 m)" states no range.
      if (const char* end = ReadNumber(p + 5, &v); end && *SkipBlanks(end) == close) {
        *low = -HUGE_VAL;
        *high = v;
        return true;
      }
    }
    // A group that fails may already have written low and high, so they count only when the result
    // is true. The search then goes on to the next opening character.
    if (ReadRangeGroup(p + 1, close, low, high)) return true;
  }
  return false;
}

// True means the kind can be set from text, not that the text was accepted: a refused text still
// answers true after the default is stored. The flags are not consulted, so honouring GVF_READONLY
// is up to the caller.
bool SetGVarFromText(GVar* var, const char* text) {
  if (!var || !text) return false;
  switch (var->kind) {
  case GVK_STRING: {
    auto* target = static_cast<GVarString*>(var);
    if (target->maxLength > 0 && std::strlen(text) > static_cast<size_t>(target->maxLength)) {
      LogError("WARNING : '%s' is longer than %d characters; the default '%s' is used\n", var->name,
               target->maxLength, target->def.Str());
      target->value.Assign(target->def.Str());
      return true;
    }
    target->value.Assign(text);
    return true;
  }
  case GVK_INT: {
    auto* target = static_cast<GVarInt*>(var);
    int value = 0;
    if (!ParseInt(text, &value)) {
      char used[32];
      std::snprintf(used, sizeof used, "the default %d", target->def);
      WarnValue(var, text, "does not fit a whole number", used);
      target->value = target->def;
      return true;
    }
    target->value = Clamped(var, text, value);
    return true;
  }
  case GVK_FLOAT: {
    auto* target = static_cast<GVarFloat*>(var);
    float value = 0;
    if (!ParseFloat(text, &value)) {
      char used[48];
      std::snprintf(used, sizeof used, "the default %g", static_cast<double>(target->def));
      WarnValue(var, text, "does not fit a number", used);
      target->value = target->def;
      return true;
    }
    target->value = Clamped(var, text, value);
    return true;
  }
  default: return false;
  }
}
