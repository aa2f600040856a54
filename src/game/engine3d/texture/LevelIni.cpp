/*
 * Keeps the one settings object of the running level and fills it from INI files.
 * StartLevelSettings resets what must not carry over from the last level; ReadLevelIni then lays a
 * file's keys over the values already there, so it can run for several files and the later one
 * wins. The accessors return references into the same object, so a change made through
 * MapLightSettings or LevelStencilSettings shows in LevelSettings at once. Texture folders and
 * extension rules go to the search tables of MapaMat.h instead of the settings.
 */
#include "game/engine3d/texture/LevelIni.h"

#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/global/StrUtil.h"

#include <cstdio>

namespace {

LevelSettingsData g_level;

// "r g b f": three bytes and an intensity. Anything else is refused with a
// logged error; the setting keeps its value.
void ReadIniColor(CArchINI& ini, const char* section, const char* key, ColorIntensity& out) {
  char text[128];
  if (ini.GetString(section, key, text, sizeof text) != 0) return;
  int r, g, b;
  float f;
  // All four values must convert: "255 128 0 0.5" is taken, while "255 128 0" yields three and is
  // refused before `out` is touched.
  if (std::sscanf(text, "%d %d %d %f", &r, &g, &b, &f) != 4) {
    CEngineLog::Error("ERROR: INI colour [%s] %s is not 'r g b intensity': %s", section, key, text);
    return;
  }
  out.r = (unsigned char)r;
  out.g = (unsigned char)g;
  out.b = (unsigned char)b;
  out.a = 0;
  out.intensity = f;
}

// The current value doubles as the default, so an absent key leaves the field as it was. The
// field's type picks the overload, so changing a type in LevelIni.h also changes how its key is
// parsed.
void Read(CArchINI& ini, const char* section, const char* key, bool& out) { out = ini.ReadBool(section, key, out); }
void Read(CArchINI& ini, const char* section, const char* key, int& out) { out = ini.ReadInt(section, key, out); }
void Read(CArchINI& ini, const char* section, const char* key, float& out) { out = ini.ReadFloat(section, key, out); }

// The key strings are the file format: the fields may be renamed freely, the keys may not.
void ReadLightmap(CArchINI& ini, LightmapSettings& l) {
  const char* s = "mapa_sombras";
  Read(ini, s, "usar", l.use);
  Read(ini, s, "dlg", l.dialog);
  Read(ini, s, "calcular", l.compute);
  Read(ini, s, "multitext", l.multitexture);
  Read(ini, s, "sombras_suaves", l.softShadows);
  Read(ini, s, "escr_mapas_temp", l.writeTemporaryMaps);
  Read(ini, s, "aten_sombras", l.shadowAttenuation);
  Read(ini, s, "escala", l.scale);
  Read(ini, s, "resolucion", l.resolution);
  Read(ini, s, "text_tam_x", l.textureWidth);
  Read(ini, s, "text_tam_y", l.textureHeight);
  Read(ini, s, "gamma", l.gamma);
  Read(ini, s, "brillo", l.brightness);
  Read(ini, s, "radiosidad", l.radiosity);
  Read(ini, s, "ilum_global", l.globalIllumination);
  Read(ini, s, "no_luz_amb", l.noAmbientLight);
  Read(ini, s, "modulate4x", l.modulate4x);
  Read(ini, s, "rebotes", l.bounces);
  Read(ini, s, "coef_rad", l.radiosityCoefficient);
  Read(ini, s, "calc_lmap2", l.calcLmap2);
  Read(ini, s, "usar_txf", l.useTxf);
}

void ReadFlares(CArchINI& ini, FlareSettings& f) {
  const char* s = "flares";
  Read(ini, s, "tam_def", f.defaultSize);
  Read(ini, s, "aten_dist", f.distanceAttenuation);
  Read(ini, s, "aten_dist_ini", f.attenuationStart);
  Read(ini, s, "aten_dist_fin", f.attenuationEnd);
  Read(ini, s, "fundido_ent", f.fadeIn);
  Read(ini, s, "fundido_sal", f.fadeOut);
  Read(ini, s, "ver_info", f.showInfo);
}

// Every present "ruta1".."ruta4" adds a texture path, every present
// "extens1".."extens4" an extension rule, in that order.
void ReadTextureRules(CArchINI& ini, const char* keyFormat, void (*add)(const char*)) {
  // A gap does not end the search: with only "ruta1" and "ruta3" present, both are added.
  // `keyFormat` must hold exactly one %d.
  for (int i = 1; i <= 4; ++i) {
    char key[16], value[kMaxPath];
    StrFormat(key, sizeof key, keyFormat, i);
    if (ini.GetString("texturas", key, value, sizeof value) == 0) add(value);
  }
}

} // namespace

const LevelSettingsData& LevelSettings() { return g_level; }
LightmapSettings& MapLightSettings() { return g_level.lightmap; }
StencilShadowSettings& LevelStencilSettings() { return g_level.stencil; }

// Copies the whole structure, path arrays included, so the caller's object may go away afterwards.
void SetLevelSettings(const LevelSettingsData& settings) { g_level = settings; }

// Has to run before ReadLevelIni, since it would wipe the clip planes, sky values and intensities
// a file has just set.
void StartLevelSettings(const char* levelPath, bool stencilShadows) {
  StrCopy(g_level.rutaM3d, levelPath, sizeof g_level.rutaM3d);
  g_level.forceClipNear = g_level.forceClipFar = 0;
  g_level.skyPath[0] = 0;
  g_level.skyParallax = g_level.skyRotation = 0;
  // Only the intensity is cleared; the colour bytes keep their old values until a file gives a new
  // colour.
  g_level.fogColor.intensity = 0;
  g_level.modelAmbient.intensity = 0;
  // Set before the files are read, so the "usar" key of [sombras_stencil] can still override the
  // switch.
  g_level.stencil.use = stencilShadows;
}

void ReadLevelIni(const char* path, const char* extension) {
  char file[kMaxPath];
  StrFormat(file, sizeof file, "%s%s", path, extension ? extension : "");
  CArchINI ini;
  // A file that does not load ends the call here, with the settings and the search tables
  // unchanged.
  if (ini.Load(file, nullptr, true) != 0) return;
  LevelSettingsData& l = g_level;
  ini.GetString("suelo", "ruta_m3d", l.rutaM3d, sizeof l.rutaM3d);
  ReadIniColor(ini, "suelo", "model_ambient", l.modelAmbient);
  Read(ini, "camara", "forzar_clipNear", l.forceClipNear);
  Read(ini, "camara", "forzar_clipFar", l.forceClipFar);
  // Three keys fill the same path, and the last one present wins: "ruta_m3d" over "path", and
  // "ruta_rel" over both.
  ini.GetString("cielo", "path", l.skyPath, sizeof l.skyPath);
  ini.GetString("cielo", "ruta_m3d", l.skyPath, sizeof l.skyPath);
  char relative[kMaxPath];
  if (ini.GetString("cielo", "ruta_rel", relative, sizeof relative) == 0) {
    char folder[kMaxPath];
    // "ruta_rel" is relative to the INI file's own folder: "sky.m3d" in "maps/a/level.ini" becomes
    // "maps/a/sky.m3d". Nothing is put between the two parts, so the folder has to come with its
    // trailing separator.
    path_extract(folder, file, PATH_DRIVE | PATH_FOLDER);
    StrFormat(l.skyPath, sizeof l.skyPath, "%s%s", folder, relative);
  }
  Read(ini, "cielo", "pos_scale", l.skyParallax);
  Read(ini, "cielo", "rotation", l.skyRotation);
  Read(ini, "niebla", "activa", l.fogOn);
  Read(ini, "niebla", "modo_tabla", l.fogTable);
  Read(ini, "niebla", "lineal", l.fogLinear);
  Read(ini, "niebla", "rango_ini", l.fogStart);
  Read(ini, "niebla", "rango_fin", l.fogEnd);
  Read(ini, "niebla", "densidad", l.fogDensity);
  ReadIniColor(ini, "niebla", "color", l.fogColor);
  ReadLightmap(ini, l.lightmap);
  Read(ini, "sombras_stencil", "usar", l.stencil.use);
  Read(ini, "sombras_stencil", "dest_alpha", l.stencil.destAlpha);
  ReadFlares(ini, l.flares);
  // Nothing here empties the search tables first, so the rules of successive files add up.
  ReadTextureRules(ini, "ruta%d", add_texture_path);
  ReadTextureRules(ini, "extens%d", add_texture_extension);
}
