// The map's lighting settings written back after a compilation, so the
// next load knows the grid and light the lightmaps were made with.
#include "game/engine3d/lightmap/LightmapCompiler.h"

#include "game/engine3d/texture/LevelIni.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/engine3d/util/ErrorReporter.h"

void bsp_save_lighting_ini(const char* mapName) {
  // The settings file the level set-up reads for this map: its path and
  // ".ini".
  char path[MAX_RUTA];
  bprintf(path, sizeof path, "%s.ini", mapName);
  const LightmapSettings& s = MapLightSettings();
  const char* k = "mapa_sombras";
  CArchINI ini;
  ini.Load(path, nullptr, false);
  int changed = 0;
  changed += ini.SetFloat(k, "escala", s.scale, 3);
  changed += ini.SetFloat(k, "resolucion", s.resolution, 3);
  changed += ini.SetFloat(k, "gamma", s.gamma, 2);
  changed += ini.SetFloat(k, "brillo", s.brightness, 2);
  changed += ini.SetBool(k, "sombras_suaves", s.softShadows);
  changed += ini.SetInt(k, "text_tam_x", s.textureWidth);
  changed += ini.SetInt(k, "text_tam_y", s.textureHeight);
  changed += ini.SetBool(k, "radiosidad", s.radiosity);
  changed += ini.SetBool(k, "ilum_global", s.globalIllumination);
  changed += ini.SetBool(k, "no_luz_amb", s.noAmbientLight);
  changed += ini.SetBool(k, "modulate4x", s.modulate4x);
  changed += ini.SetFloat(k, "modulate_coef", s.modulate4x ? 0.25f : 1.0f, 3);
  changed += ini.SetFloat(k, "modulate_max", s.modulate4x ? 1.0f : 1.2f, 3);
  changed += ini.SetInt(k, "rebotes", s.bounces);
  changed += ini.SetFloat(k, "coef_rad", s.radiosityCoefficient, 3);
  changed += ini.SetBool(k, "calc_lmap2", s.calcLmap2);
  changed += ini.SetBool(k, "usar_txf", s.useTxf);
  if (!changed) return;
  make_backup(path, false);
  if (ini.Save(path, nullptr) != 0) report_error_text(0, "\n'%s'", path);
}
