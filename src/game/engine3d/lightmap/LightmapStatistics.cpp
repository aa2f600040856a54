// The map's lists by sector and by material, for the log at its most
// detailed level: what each sector draws and what each material costs.
#include "game/engine3d/lightmap/LightmapCompiler.h"

#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/map/MapGeometry.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/global/GVarsCore.h"

#include <algorithm>
#include <vector>

namespace {

// Lists of fewer triangles than this cost a draw call for little.
constexpr int kFewTriangles = 16;

// Totals for one material pointer; lists without material share a row under null. The row is
// filled by position below, so the order of the fields matters.
struct MaterialRow {
  const CMaterial* material;
  int triangles = 0, vertices = 0, lists = 0, format = 0;
};

// Returns an empty string instead of null, since the result goes to a %s.
const char* MapFile(const CMaterial* m) {
  const char* f = m ? m->obt_Nombre_mapa(MAPA_TEXTURA) : nullptr;
  return f ? f : "";
}

const char* Name(const CMaterial* m) { return m && m->Nombre.Str() ? m->Nombre.Str() : ""; }

void LogList(const CTriLMap* l) {
  const CMaterial* m = l->Mat;
  // Gives the letter when the material has a map in that slot, else nothing, so a material with
  // only texture and bump maps shows "DB".
  auto slot = [&](int s, const char* letter) { return m && m->obt_mapa(s) ? letter : ""; };
  CEngineLog::Info("    tri: %-5d  %-5d  %-6s    %-20s    %-20s  [%s]   %s%s%s%s%s  %s  %04X", l->nTri,
                   l->Vert.nVert(), l->Vert.FormatName(), l->LMap ? l->LMap->texture.c_str() : "-", Name(m), MapFile(m),
                   slot(MAPA_TEXTURA, "D"), slot(MAPA_OPACIDAD, "M"), slot(MAPA_ENTORNO, "E"), slot(MAPA_BUMP, "B"),
                   slot(MAPA_GLOW, "G"), MapMaterialIsTransparent(m) ? "Transp  " : "", m ? m->params.atrib : 0u);
  // A list of 15 triangles gets the marker, one of 16 does not.
  if (l->nTri < kFewTriangles) CEngineLog::Error("    ============\n");
}

} // namespace

void bsp_map_statistics(const CBspMap* map) {
  if (!map || gvDebug.value < 3) return;
  CEngineLog::Info("\nMap triangles by material/sector:");
  std::vector<MaterialRow> rows;
  // Entry 0 holds the lists without a sector, so entry e is sector e - 1: entry 3 prints as sector
  // 2. GetSectorName is not asked for -1.
  for (size_t e = 0; e < map->sectors.size(); ++e) {
    const CTriLMap* first = map->sectors[e].first;
    CEngineLog::Info("  Sector: %d  name: %s  node: %s\n", static_cast<int>(e) - 1,
                     e == 0 ? "_unasigned_" : GetSectorName(static_cast<int>(e) - 1),
                     first ? first->nodeName.c_str() : "(null)");
    if (!first) CEngineLog::Warning("    sector without triangles\n");
    for (const CTriLMap* l = first; l; l = l->zona_sig) {
      LogList(l);
      // Materials are matched by pointer, so two with the same name keep separate rows.
      auto row = std::find_if(rows.begin(), rows.end(), [&](const MaterialRow& r) { return r.material == l->Mat; });
      // insert may move the rows in memory, so row is taken again from its result. The counters
      // start at zero and this first list is added below like the later ones.
      if (row == rows.end()) row = rows.insert(rows.end(), MaterialRow{l->Mat, 0, 0, 0, l->Vert.obt_frmt()});
      // A material drawn with several vertex formats is counted under the
      // format of its first list.
      row->triangles += l->nTri;
      row->vertices += l->Vert.nVert();
      ++row->lists;
    }
  }
  CEngineLog::Info("\nTotal map triangles by material:");
  // Ascending order puts the materials with the most triangles last, next to the map total; equal
  // ones stay in the order they were met.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const MaterialRow& a, const MaterialRow& b) { return a.triangles < b.triangles; });
  int triangles = 0, vertices = 0;
  for (const MaterialRow& r : rows) {
    // The size column is vertices times the size of the row's format, in units of 1024: 2048
    // vertices of 32 bytes print as 64.0k. For a material with mixed formats it is an estimate.
    // The "dis" column is the number of lists.
    CEngineLog::Info("  tri: %-5d  %-5d  %-6s %6.1fk   dis: %-3d  %-20s  [%s]", r.triangles, r.vertices,
                     vert_format_name(r.format), vert_format_size(r.format) * r.vertices / 1024.0, r.lists,
                     Name(r.material), MapFile(r.material));
    // The totals are summed from the rows, so each list counts once, under its material.
    triangles += r.triangles;
    vertices += r.vertices;
  }
  CEngineLog::Info("\nMap total: %d materials, %d triangles, %d vertexes\n", static_cast<int>(rows.size()), triangles,
                   vertices);
}
