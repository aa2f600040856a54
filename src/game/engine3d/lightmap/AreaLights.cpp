/*
 * Finds the area light that a material's name refers to and reads its values from radiosity INI
 * files. Load gathers up to three files into one INI store, which the lookups then search, so it
 * has to run before them. Find picks the tags out of the name and stops at the first with a
 * section, and ReadSection turns that section into a record. GetForMaterial adds a check of the
 * result against the material's own attribute.
 */
#include "game/engine3d/lightmap/AreaLights.h"

#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineDebugConsole.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/engine3d/util/FieldParser.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace {

constexpr int kSectionNameMax = 63;
constexpr char kLightsFile[] = "luces.rad";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

void CAreaLights::LoadFile(const char* path) {
  // A file that cannot be loaded is only reported on the console; the sections already gathered
  // stay in use.
  const bool found = ini_.Load(path, nullptr, false) == 0;
  eng_debug_printf("\n%s: %s", path, found ? "ok" : "no encontrado");
}

void CAreaLights::Load(const char* mapPath) {
  ini_.Clear();
  char path[MAX_RUTA];
  if (mapPath) {
    LoadFile(path_combine(path, ".rad", mapPath));
    LoadFile(path_combine(path, kLightsFile, mapPath));
  }
  LoadFile(copy_path(path, kLightsFile, sizeof path));
}

void CAreaLights::Free() { ini_.Clear(); }

void CAreaLights::ReadSection(const char* section, const CMaterial* material, AreaLightData* r) {
  *r = AreaLightData{};
  r->name = section;
  // The material's diffuse colour stands in until an "rgbi" key replaces it.
  r->colour[0] = material->params.diffuse.r;
  r->colour[1] = material->params.diffuse.g;
  r->colour[2] = material->params.diffuse.b;
  char value[kSectionNameMax + 1];
  if (ini_.GetString(section, "rgbi", value, sizeof value) == 0)
    procesa_formato(value, "&b&b&b&f", &r->colour[0], &r->colour[1], &r->colour[2], &r->intensity);
  if (ini_.GetString(section, "aten", value, sizeof value) == 0)
    procesa_formato(value, "&f&f", &r->attenStart, &r->attenEnd);
  // One bad value resets all three numbers to their defaults, while the colour read above is kept.
  if (!std::isfinite(r->intensity) || !std::isfinite(r->attenStart) || !std::isfinite(r->attenEnd)) {
    CEngineLog::Error("ERROR: Area light [%s]: a value is not a number", section);
    const AreaLightData defaults;
    r->intensity = defaults.intensity;
    r->attenStart = defaults.attenStart;
    r->attenEnd = defaults.attenEnd;
  }
  // Read into a local, so a rejected value such as 0 or -2 leaves the record's default of 1.
  float falloff = 0;
  if (ini_.GetFloat(section, "falloff", &falloff) == 0) {
    // The falloff is an exponent of the emission: a light file that gives
    // none that can be used keeps the plain cosine.
    if (falloff > 0.0f && std::isfinite(falloff))
      r->Falloff = falloff;
    else
      CEngineLog::Error("ERROR: Area light [%s]: falloff %g is not above 0 (dest->Falloff > 0.0)", section, falloff);
  }
}

// Walks the name from one '(' to the next. In "wall(+Foo)(+Lamp01)", if Foo has no section the
// scan goes on and tries Lamp01. A null record only asks whether a section exists.
bool CAreaLights::Find(const CMaterial* material, AreaLightData* record) {
  if (!material) eng_assert_fail("Mat", __FILE__, __LINE__);
  const char* p = material->Nombre.Str();
  if (!p) return false;
  while (*p) {
    if (*p != '(') {
      ++p;
      continue;
    }
    ++p;
    while (IsBlank(*p)) ++p;
    if (!*p) return false;
    if (*p != '+') {
      ++p;
      continue;
    }
    ++p;
    if (strncasecmp(p, "area_light:", 11) == 0) p += 11;
    while (IsBlank(*p)) ++p;
    if (!*p) return false;
    const char* start = p;
    while (*p && !IsBlank(*p) && *p != ')') ++p;
    // Longer names are cut to 63 characters before the lookup, so a section must be named by the
    // cut form to be found.
    const std::string section(start, static_cast<size_t>(std::min<long>(p - start, kSectionNameMax)));
    if (ini_.FindSection(section.c_str(), 1) > 0) {
      if (record) ReadSection(section.c_str(), material, record);
      return true;
    }
    if (!*p) return false;
    ++p;
  }
  return false;
}

bool CAreaLights::GetForMaterial(const CMaterial* material, AreaLightData* record) {
  const bool found = Find(material, record);
  // A mismatch is only logged: the result depends on the section found, not on the attribute.
  const bool marked = (material->params.atrib & MAT_AREA_LIGHT) != 0;
  if (marked && !found) CEngineLog::Error("WARN: Area light data not found: %s", material->Nombre.Str());
  if (!marked && found) CEngineLog::Error("WARN: Old area light definition found: %s", material->Nombre.Str());
  return found;
}
