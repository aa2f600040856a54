// A level's INI file as the engine reads it at every world creation: the
// map and sky it names, fog, lightmap, stencil, flare and texture-search
// settings. What it names is then used as a level would use it: the sky and
// the map are loaded (files of the work folder only, or logged refusals) and
// a texture is searched with the level's folders and extension rules.

#include "FuzzTarget.h"

#include "game/engine3d/texture/LevelIni.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/world/Mundo.h"
#include "game/filesys/Packs.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 14)) return 0;
  FuzzWorkFolder folder;
  WriteFuzzFile("Levels/Fuzz/level.ini", data, size);
  WriteFuzzFile("bmp/stone.tga", "not an image");
  OpenPackFile("Data", "", 0); // loose files, no archive
  clear_texture_paths();
  clear_texture_extensions();
  StartLevelSettings("Levels/Fuzz/Map/Map3D.m3d", false);
  ReadLevelIni("Levels/Fuzz/level", ".ini");
  const LevelSettingsData& level = LevelSettings();
  {
    CMundo world;
    world.SetSkyParallax(level.skyParallax);
    world.SetSkyRotationOffset(level.skyRotation);
    if (*level.skyPath) world.LoadSky(level.skyPath);
    world.LoadFloor(level.rutaM3d, Vector3{1, 1, 1});
  }
  CMapaMat map;
  map.Nombre.Set("stone.tga");
  map.FindTextureFile(false, nullptr);
  clear_texture_paths();
  clear_texture_extensions();
  StartLevelSettings("", false);
  ClosePacks();
  std::remove("filelist.2Bpack");
  return 0;
}
