#pragma once

// Area lights: INI sections, one per light, that give a surface whose
// material names the light its colour, intensity, attenuation and falloff.
// A material names its light by a tag of its name, "(+area_light:Lamp01)"
// or the short "(+Lamp01)"; the sections come from the map's own ".rad"
// file, the "luces.rad" beside the map and the "luces.rad" of the working
// folder, the first file holding a section winning.

#include "game/engine3d/util/ArchINI.h"

#include <string>

class CMaterial;

struct AreaLightData {
  std::string name;              // the section found
  unsigned char colour[4] = {};  // R, G, B and 0
  float intensity = 1.0f;
  float attenStart = 0.0f;
  float attenEnd = 1.8446e19f;
  float Falloff = 1.0f;          // exponent of the emission falloff, > 0
};

class CAreaLights {
public:
  // Loads the radiosity files of the map at `mapPath` (none: only the
  // working folder's "luces.rad").
  void Load(const char* mapPath);
  void Free();
  // Whether a section named by a tag of the material's name exists; with a
  // record, fills it (defaults, then the section's keys).
  bool Find(const CMaterial* material, AreaLightData* record);
  // Find, with warnings when the material's area-light attribute and the
  // data found disagree.
  bool GetForMaterial(const CMaterial* material, AreaLightData* record);

private:
  void LoadFile(const char* path);
  void ReadSection(const char* section, const CMaterial* material, AreaLightData* record);
  CArchINI ini_;
};
