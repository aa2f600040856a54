// The readers of map element data: the kind, buoy and controller numbers in
// dummy names (from map files) and the user sections of element model nodes
// ("Lighting", "FXFireDrop", "SmokeEmitter", "FlashEmitter", from model
// files). The first line is a dummy name; the rest are the lines of a node's
// user properties.

#include "FuzzTarget.h"

#include "game/engine3d/util/ArchINI.h"
#include "game/world/FX/Elements/ElementParts.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Finite(float v) {
  if (!std::isfinite(v)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t end = text.find('\n');
  const std::string name = text.substr(0, end);

  char kind[128];
  if (ElementKindOf(name.c_str(), kind, sizeof kind) && std::strlen(kind) >= sizeof kind) std::abort();
  int k, column, number, index;
  ParseBuoyName(name.c_str(), &k, &column, &number);
  ParseControllerIndex(name.c_str(), &index);

  CArchINI ini;
  size_t at = end == std::string::npos ? text.size() : end + 1;
  while (at < text.size()) {
    const size_t next = text.find('\n', at);
    const std::string line = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
    ini.AddLine(line.c_str(), -1);
    at = next == std::string::npos ? text.size() : next + 1;
  }
  for (const char* section : {"Lighting", "FXFireDrop", "SmokeEmitter", "FlashEmitter"}) {
    const ElementSection s(&ini, section, "fuzz");
    for (const char* key : {"SizeMin", "GlowSizeMax", "Scale", "Speed", "LifeTimeMin", "SleepTimeMax", "OffsetSpeed"})
      Finite(s.Float(key, 1));
    for (const char* key : {"Glow", "AnmLoopReset", "Saturate4X", "SparksMin", "SparksMax"}) s.Int(key, 0);
    s.Color("GlowColor", 0);
    s.Color("PointColor", 0);
    for (const char* key : {"VelMin", "VelMax", "AccMin", "AccMax"}) {
      const Vector3 v = s.Vec(key, Vector3{0, 0, 0});
      Finite(v.x);
      Finite(v.y);
      Finite(v.z);
    }
  }
  return 0;
}
