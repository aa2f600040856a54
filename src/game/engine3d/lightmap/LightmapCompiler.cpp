// The pipeline of a compilation: gather the map scene's triangles, group
// them into lists with lightmap rectangles, light them (direct light,
// area lights and radiosity), adjust brightness and gamma, pack the
// lightmaps into pages and hand the lists to the map, which writes them.
#include "game/engine3d/lightmap/LightmapCompiler.h"

#include "game/engine3d/collision/CollisionMesh.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/lightmap/LightmapStages.h"
#include "game/engine3d/lightmap/TxfCache.h"
#include "game/engine3d/map/MapGeometry.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/EngineDebugConsole.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/ErrorReporter.h"
#include "game/engine3d/util/WindowUtils.h"
#include "game/global/GVar.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/System.h"
#include "platform/Window.h"

#include <cstdlib>

GVarInt gvTXF_CheckFiles("TXF_CheckFiles", GVF_CMDLINE, 0, "check .TXF files (0/1)");
GVarInt gvLightmapExitAnswer("LightmapExitAnswer", GVF_CMDLINE, 0,
                             "Answer to \"Exit now?\" after a map compilation when no one can answer (0 no, 1 yes)");

namespace {

constexpr int kCompilerVersion = 5624;

// Ends the program after a finished compilation or check, successfully.
[[noreturn]] void ExitDone() {
  CloseLogFile();
  std::exit(0);
}

// The job's lists, with their corners, as the map's triangle lists.
void HandToMap(LightmapJob& job) {
  CBspMap* map = job.map;
  map->FreeLists();
  map->lists.reserve(job.lists.size());
  for (auto& l : job.lists) {
    auto* list = new CTriLMap;
    list->flags = l->flags;
    list->Mat = l->Mat;
    list->LMap = l->HasLightmap() ? l->LMap : nullptr;
    list->nodo = l->nodo;
    list->nodeName = NodeLogName(l->nodo);
    list->zona = l->zona;
    list->tris.reserve(l->tris.size());
    for (const LmTri& t : l->tris) {
      MapTriangle m{};
      for (int k = 0; k < 3; ++k) {
        m.c[k] = {t.v[k], t.n[k], t.uv[k]};
        m.lm[k] = t.lm[k];
        m.colour[k] = t.colour[k];
      }
      list->tris.push_back(m);
    }
    map->lists.push_back(list);
  }
  job.lists.clear();
}

struct PriorityLowered {
  PriorityLowered() { LowerThreadPriority(true); }
  ~PriorityLowered() { LowerThreadPriority(false); }
};

// The stages up to the lists in the map; false when the map cannot be
// compiled or a check mode ended it.
bool Compile(LightmapJob& job) {
  lightmap_gather(job);
  if (!lightmap_group_faces(job)) return false;
  lightmap_direct_light(job);
  if (!lightmap_radiosity(job)) ExitDone();
  lightmap_remove_hidden_area_lights(job);
  lightmap_gamma(job);
  if (job.lists.size() + job.nolmap.size() > static_cast<size_t>(MAX_LISTAS)) {
    CEngineLog::Error("ERROR: The map has more than %d lists (MAX_LISTAS)", MAX_LISTAS);
    return false;
  }
  lightmap_pages(job);
  return true;
}

void LogTime(uint32_t startMs, const Suelo* floor, const LightmapJob& job) {
  const double seconds = (TickCountMs() - startMs) / 1000.0;
  const int whole = static_cast<int>(seconds);
  eng_debug_printf("\ncalcular_mapas(): %.2f seg. (%d:%02d:%02d hms)\n", seconds, whole / 3600, whole / 60 % 60,
                   whole % 60);
  CEngineLog::System("calcular_mapas(): %.2f seg. (%d:%02d:%02d hms)", seconds, whole / 3600, whole / 60 % 60,
                     whole % 60);
  eng_debug_printf("\ng_CheckLine3D_lmap_ntricmp: %u   g_CheckLine3D_lmap_ncomp: %u\n", floor->occlusionCompared,
                   static_cast<unsigned>(job.rays.tests));
  eng_debug_printf("ult_aciertos: %u   ult_fallos: %u\n\n", floor->occlusionRefHits, floor->occlusionRefMisses);
}

// The compilation and the map's files, below normal priority; false (the
// map left without lists) when the map could not be compiled.
bool CompileAndWrite(LightmapJob& job, uint32_t startMs) {
  const PriorityLowered lowered;
  CBspMap* map = job.map;
  if (!Compile(job)) {
    map->FreeLists();
    map->FreePages();
    return false;
  }
  LogTime(startMs, job.floor, job);
  HandToMap(job);
  map->crear_buffers();
  map->SaveEMI(MapEmiPath(job.mapName).c_str());
  bsp_save_lighting_ini(job.mapName);
  return true;
}

// The question at the end; the answer of a run without a display is the
// setting LightmapExitAnswer.
void AskExit(uint32_t startMs, const LightmapJob& job) {
  const unsigned seconds = (TickCountMs() - startMs) / 1000;
  char text[1024];
  if (job.checkMode != 0)
    StrFormat(text, sizeof text, "TFX loading finished (%d)\n\n%s\n\npath: %s\n\nExit now?", job.checkMode,
              "written .EMI .TGA and .INI files", job.mapName);
  else
    StrFormat(text, sizeof text,
              "Map compilation finished in %uh %02um %02us\n\npath: %s\n\nhit: %u  miss: %u  peak: %u\n\nExit now?",
              seconds / 3600, seconds / 60 % 60, seconds % 60, job.mapName, gCollisionQuery.cacheHits,
              gCollisionQuery.cacheMisses, gCollisionQuery.maxTests);
  const MsgAnswer headless = gvLightmapExitAnswer.value ? MsgAnswer::Yes : MsgAnswer::No;
  if (ShowMessageBox("Message", text, MsgButtons::YesNo, false, headless) == MsgAnswer::Yes) ExitDone();
}

} // namespace

bool calcular_mapas(CBspMap* map, CEscena* worldScene, CEscena* scene, Suelo* floor) {
  const uint32_t start = TickCountMs();
  if (!map || !worldScene || !scene || !floor) {
    CEngineLog::Error("ERROR: The map cannot be compiled without its scene and collision floor");
    return false;
  }
  // A scene read from its cache was stripped of what the compiler lights.
  if (worldScene->ReadFromSM3) {
    CEngineLog::Error("ERROR: The map cannot be compiled from the world's cached floor scene: %s "
                      "(!obtMundo()->obtEscenaSuelo()->ReadFromSM3)",
                      map->name.c_str());
    return false;
  }
  if (scene->ReadFromSM3) {
    CEngineLog::Error("ERROR: The map cannot be compiled from its cache: %s (!Escena->ReadFromSM3)", map->name.c_str());
    return false;
  }
  scene->TransformAllNodes();
  LightmapJob job;
  job.map = map;
  job.scene = scene;
  job.floor = floor;
  job.mapName = map->name.c_str();
  job.settings = MapLightSettings();
  job.s = job.settings.scale * job.settings.resolution;
  if (!(job.s > 0) || job.settings.textureWidth < 1 || job.settings.textureHeight < 1) {
    CEngineLog::Error("ERROR: The map's lightmap settings give no lightmap grid: escala %g resolucion %g",
                      job.settings.scale, job.settings.resolution);
    return false;
  }
  if (!lightmap_collect_lights(job)) return false;
  job.D = 2.0f * floor->Dim.Length();
  eng_debug_printf("\n\ncalcular_mapas(): '%s'", scene->Name());
  eng_debug_printf("\nluces: %d\n", static_cast<int>(job.lights.size()));
  report_error_text(0, "USE_NO_COLLIDE_TRIS not defined, (+no_collide) objects will not cast shadows");
  report_error_text(0, "USE_COLLIDE_CACHE defined, que lo sepas...");
  window_set_title(GetMainWindow(), "Compiling Map [%s] - Version %d", job.mapName, kCompilerVersion);
  if (gvTXF_CheckFiles.value) job.checkMode = lightmap_ask_check_mode();
  if (!CompileAndWrite(job, start)) return false;
  AskExit(start, job);
  return true;
}

void lightmap_install() {
  static const MapLightingHooks hooks{bsp_lighting_dialog, calcular_mapas, bsp_map_statistics};
  SetMapLightingHooks(&hooks);
}

int bsp_lighting_dialog() {
  // This system has no dialog window: the level's settings stand as given.
  CEngineLog::Info("Mapa Sombra: no lighting dialog here; the level's settings are used as they are");
  return 1;
}
