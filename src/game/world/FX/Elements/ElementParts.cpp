/*
 * Reads effect settings from a model node's text properties, parses element dummy names, plays
 * one-shot sounds and ties particle systems to model nodes. An ElementSection getter fetches the
 * key's text, parses it, and falls back to the caller's default both when the key is absent
 * (silently) and when the text is unusable (logged). The Need functions of FXElement report a
 * failure through its Refuse, which clears ready_, so an Init calls them first and sets ready_
 * last.
 */
#include "game/world/FX/Elements/ElementParts.h"

#include "game/engine3d/util/ArchINI.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "game/sound/SoundParams.h"
#include "game/sound/SoundSystem.h"
#include "game/world/FX/Elements/ElementFamilies.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kValueText = 128;

bool OnlySpaces(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return *p == 0;
}

// A finite float taking all of the text but spaces.
bool ParseFloat(const char* text, const char** end, float* out) {
  char* stop = nullptr;
  const float v = std::strtof(text, &stop);
  // strtof accepts "inf" and "nan" and returns infinity on overflow, so isfinite turns these away.
  // On failure out and end stay unwritten.
  if (stop == text || !std::isfinite(v)) return false;
  *out = v;
  *end = stop;
  return true;
}

bool ParseInt(const char* text, const char** end, long* out) {
  char* stop = nullptr;
  // strtol sets errno on overflow but does not clear it otherwise, so an older error would refuse
  // a good number. The INT range test below matters where long has 64 bits.
  errno = 0;
  const long v = std::strtol(text, &stop, 10);
  if (stop == text || errno != 0 || v < INT_MIN || v > INT_MAX) return false;
  *out = v;
  *end = stop;
  return true;
}

} // namespace

// The section pointer is kept, not copied, so its string must outlive the reader; `where` is
// copied for the log.
ElementSection::ElementSection(CArchINI* props, const char* section, const char* where)
    : props_(props), section_(section) {
  StrCopy(where_, where ? where : "", sizeof where_);
}

// Without a model, or with a negative node, props_ is null and the getters give their defaults
// without logging.
ElementSection::ElementSection(const CEngModel& model, int node, const char* section)
    : props_(model.HasModel() && node >= 0 ? model.GetNodeProps(node) : nullptr), section_(section) {
  StrCopy(where_, model.HasModel() ? model.GetName() : "", sizeof where_);
}

const char* ElementSection::Text(const char* key, char* buffer, int size) const {
  if (!props_) return nullptr;
  return props_->ReadString(section_, key, buffer, size, nullptr);
}

void ElementSection::Refuse(const char* key, const char* text) const {
  LogError("ERROR : Element %s: [%s] %s = '%s' is not a usable value; the default is used\n", where_, section_, key,
           text);
}

float ElementSection::Float(const char* key, float def) const {
  char buffer[kValueText];
  const char* text = Text(key, buffer, sizeof buffer);
  if (!text) return def;
  float v;
  const char* end;
  if (ParseFloat(text, &end, &v) && OnlySpaces(end)) return v;
  Refuse(key, text);
  return def;
}

int ElementSection::Int(const char* key, int def) const {
  char buffer[kValueText];
  const char* text = Text(key, buffer, sizeof buffer);
  if (!text) return def;
  long v;
  const char* end;
  // Parsing stops at the first character that is no digit: "12 " is accepted, while "12.5" leaves
  // ".5" and is refused.
  if (ParseInt(text, &end, &v) && OnlySpaces(end)) return static_cast<int>(v);
  Refuse(key, text);
  return def;
}

unsigned ElementSection::Color(const char* key, unsigned def) const {
  char buffer[kValueText];
  const char* text = Text(key, buffer, sizeof buffer);
  if (!text) return def;
  long c[4];
  const char* p = text;
  for (long& v : c) {
    // A successful parse moves p past its number, and strtol skips the white space before the next
    // one. "255 128 0 64" ends up as 0x40FF8000.
    if (!ParseInt(p, &p, &v) || v < 0 || v > 255) {
      Refuse(key, text);
      return def;
    }
  }
  if (!OnlySpaces(p)) {
    Refuse(key, text);
    return def;
  }
  return static_cast<unsigned>(c[3]) << 24 | static_cast<unsigned>(c[0]) << 16 | static_cast<unsigned>(c[1]) << 8 |
         static_cast<unsigned>(c[2]);
}

Vector3 ElementSection::Vec(const char* key, const Vector3& def) const {
  char buffer[kValueText];
  const char* text = Text(key, buffer, sizeof buffer);
  if (!text) return def;
  float v[3];
  const char* p = text;
  for (float& f : v) {
    if (!ParseFloat(p, &p, &f)) {
      Refuse(key, text);
      return def;
    }
  }
  if (!OnlySpaces(p)) {
    Refuse(key, text);
    return def;
  }
  return Vector3{v[0], v[1], v[2]};
}

bool ParseBuoyName(const char* text, int* kind, int* column, int* number) {
  const char* bar = std::strchr(text, '_');
  // The order of the tests matters: an underscore at the very start is refused before bar[-1] is
  // read, and bar[1] is tested before bar[2] so that reading stops at the terminator.
  if (!bar || bar == text || !bar[1] || !bar[2]) return false;
  *kind = bar[-1] - '0';
  *column = bar[1] - '0';
  *number = bar[2] - '0';
  return true;
}

bool ParseControllerIndex(const char* dummy, int* index) {
  static const char kPattern[] = "DM_Element_MentalController_";
  // sizeof counts the terminating zero, hence the - 1 here and in the step to the digits.
  if (std::strncmp(dummy, kPattern, sizeof kPattern - 1) != 0) return false;
  const char* digits = dummy + sizeof kPattern - 1;
  long v;
  const char* end;
  // Stricter than the section getters: even trailing spaces are refused. An empty rest fails
  // inside ParseInt.
  if (!ParseInt(digits, &end, &v) || *end) return false;
  *index = static_cast<int>(v);
  return true;
}

namespace {

void PlayElementSoundWith(const char* name, const Vector3& at, float gain, const float* range) {
  if (!SoundSys || !name || !*name) return;
  SoundParams params;
  params.Init();
  params.doppler = 0;
  if (range) {
    params.attenIni = range[0];
    params.attenEnd = range[1];
  }
  params.SetPosition(at);
  // Millibels are logarithmic, so adding the converted gain scales the volume already in params.
  params.volume += GainToMillibel(gain);
  SoundSys->PlayParams(name, params, nullptr);
}

} // namespace

void PlayElementSound(const char* name, const Vector3& at, float gain) { PlayElementSoundWith(name, at, gain, nullptr); }

void PlayElementSound(const char* name, const Vector3& at, float gain, float attIni, float attEnd) {
  const float range[2] = {attIni, attEnd};
  PlayElementSoundWith(name, at, gain, range);
}

void FXElement::Refuse(const char* reason) {
  ready_ = false;
  LogError("ERROR : Element '%s': its model %s; it is shown as a plain element\n", GetKind(), reason);
}

bool FXElement::EyeWithin(float maxDist, Vector3& pos, float& distSq) const {
  model_.GetPos(pos);
  Vector3 d;
  // pos and distSq are written even when the answer is false. Comparing squares saves a square
  // root.
  distSq = d.Sub(ElementEye(), pos).LengthSq();
  return distSq <= maxDist * maxDist;
}

bool FXElement::NeedRoot() {
  if (!model_.HasModel()) {
    Refuse("did not load");
    return false;
  }
  rootNode_ = NeedNode("DC_Root");
  return rootNode_ >= 0;
}

int FXElement::NeedNode(const char* node) {
  const int index = model_.HasModel() ? model_.FindNode(node) : -1;
  if (index < 0) {
    char reason[96];
    StrFormat(reason, sizeof reason, "has no node %s", node);
    Refuse(reason);
  }
  return index;
}

bool FXElement::NeedSystem(CEngParticles& handle, const char* node, int slots, int sprites) {
  const int index = NeedNode(node);
  if (index < 0) return false;
  char reason[96];
  if (!handle.Attach(&model_, index)) {
    StrFormat(reason, sizeof reason, "has no particle system at %s", node);
    Refuse(reason);
    return false;
  }
  const int atlas = handle.GetSpriteCount();
  // An atlas count of 0 skips the sprite test. After a refusal here the handle stays attached, so
  // its owner still has to detach it.
  if (handle.GetNParticles() >= slots && (atlas == 0 || atlas >= sprites)) return true;
  StrFormat(reason, sizeof reason, "has %d particles and %d sprites at %s, fewer than %d and %d",
            handle.GetNParticles(), atlas, node, slots, sprites);
  Refuse(reason);
  return false;
}

std::vector<ElementDummy> FindElementDummies(const char* pattern, bool wildcards) {
  std::vector<ElementDummy> found;
  StartDummySearch(pattern, wildcards);
  char name[256];
  ElementDummy d;
  while (NextDummySearchEuler(name, sizeof name, &d.position, &d.angles)) {
    d.name = name;
    found.push_back(d);
  }
  return found;
}

const Matrix4& element_fx::WorldFrame() {
  // Built at the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const Matrix4 identity = [] {
    Matrix4 m;
    m.SetIdentity();
    return m;
  }();
  return identity;
}
