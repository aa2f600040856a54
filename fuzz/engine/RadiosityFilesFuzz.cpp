// The radiosity inputs: the normals table and the area-light files. The
// first byte chooses the reader (even: normals, odd: area lights); the rest
// is the file. A normals table read must hold its count of unit (or zero)
// vectors; area-light data found must have a falloff above 0.

#include "FuzzTarget.h"

#include "game/engine3d/lightmap/AreaLights.h"
#include "game/engine3d/lightmap/RadNormals.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/LeeDatos.h"
#include "game/filesys/Packs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Normals(const uint8_t* data, size_t size) {
  LeeDatos in;
  in.PushBytes("normales.rad", data, static_cast<int>(size), false);
  std::vector<Vector3> table;
  if (!parse_rad_normals(in, table)) {
    if (!table.empty()) std::abort();
    return;
  }
  for (const Vector3& v : table) {
    const float length = v.Length();
    if (length != 0 && std::fabs(length - 1.0f) > 1e-3f) std::abort();
  }
}

void AreaLights(const uint8_t* data, size_t size) {
  FuzzWorkFolder folder;
  WriteFuzzFile("luces.rad", data, size);
  OpenPackFile("Data", "", 0);
  {
    CAreaLights lights;
    lights.Load(nullptr);
    // Every bracketed name of the file, as a material tag, both forms.
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t at = text.find('['); at != std::string::npos; at = text.find('[', at + 1)) {
      const std::string name = text.substr(at + 1, text.find_first_of("]\n", at + 1) - at - 1);
      for (const char* form : {"m(+area_light:", "m (+"}) {
        CMaterial m;
        m.Nombre.Set((form + name + ")").c_str());
        AreaLightData found;
        if (lights.GetForMaterial(&m, &found) && !(found.Falloff > 0)) std::abort();
      }
    }
  }
  ClosePacks();
  std::remove("filelist.2Bpack");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 16)) return 0;
  if (data[0] & 1)
    AreaLights(data + 1, size - 1);
  else
    Normals(data + 1, size - 1);
  return 0;
}
