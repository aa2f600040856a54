/*
 * Serves one process-wide table of vectors read from a text file. The first request pushes the
 * file on a reader and parses it into g_normals; later requests return the same storage. An empty
 * table doubles as the "not loaded" mark, so a failed read is simply tried again. The parser knows
 * nothing of the shared table and works on any reader and vector.
 */
#include "game/engine3d/lightmap/RadNormals.h"

#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/LeeDatos.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr char kNormalsFile[] = "bmp\\normales.rad";
// An entry line holds at least "i:x y z".
constexpr int kShortestEntry = 8;

std::vector<Vector3> g_normals;

} // namespace

// All or nothing: each failure after the first entry clears `out`, so a caller never sees half a
// table.
bool parse_rad_normals(LeeDatos& in, std::vector<Vector3>& out) {
  out.clear();
  try {
    int count = 0;
    in.ReadInt("rad_normales:", &count);
    // The count is checked before the reserve: with 80 characters left at most 10 entries pass, so
    // a damaged count cannot ask for a huge allocation.
    if (count <= 0 || count > in.Remaining() / kShortestEntry) {
      CEngineLog::Error("ERROR: %s: normals count %d does not fit the file (!p && num>0)", in.Name(), count);
      return false;
    }
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      int index = -1;
      Vector3 v{0, 0, 0};
      if (in.NextLine() != 0 || std::sscanf(in.cad, "%d:%f%f%f", &index, &v.x, &v.y, &v.z) != 4 || index != i ||
          !v.IsValid()) {
        CEngineLog::Error("ERROR: %s(%d): normal %d missing or out of order (nc == 4 && n == i)", in.Name(),
                          in.Where(), i);
        out.clear();
        return false;
      }
      const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
      // A zero vector is stored as it is, since dividing by its length would give NaN; (0, 3, 4)
      // has length 5 and becomes (0, 0.6, 0.8).
      if (length != 0) v.Scale(v, 1.0f / length);
      out.push_back(v);
    }
    return true;
  } catch (const LeeDatosError& e) {
    CEngineLog::Error("ERROR: normals table:%s", e.text);
    out.clear();
    return false;
  }
}

const Vector3* load_rad_normals(int* count) {
  if (!count) eng_assert_fail("num", __FILE__, __LINE__);
  if (g_normals.empty()) {
    LeeDatos in;
    try {
      in.Push(nullptr, kNormalsFile, false);
    } catch (const LeeDatosError& e) {
      CEngineLog::Error("ERROR: normals table not found:%s", e.text);
      *count = 0;
      return nullptr;
    }
    parse_rad_normals(in, g_normals);
  }
  *count = static_cast<int>(g_normals.size());
  // The pointer leads into g_normals and is good until free_rad_normals.
  return g_normals.empty() ? nullptr : g_normals.data();
}

void free_rad_normals() {
  // clear() alone keeps the capacity; shrink_to_fit asks for the memory back.
  g_normals.clear();
  g_normals.shrink_to_fit();
}
