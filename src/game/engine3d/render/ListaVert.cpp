/*
 * Holds a list of vertices as one block of bytes whose layout is named by a format number. The
 * kFormats table gives the size and component offsets for each format, and the accessors, the
 * geometry methods and the file code rely on it to find their way in the block. A list is given a
 * format with SetFormat, which empties it, and then room with Alloc; after that vertices are
 * reached by typed access or by component. Save writes the block as it lies in memory, and Load
 * accepts it only if the stored format data agree with the table.
 */
#include "game/engine3d/render/ListaVert.h"

#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/BlockRead.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/global/Check.h"
#include "game/global/Memory.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>

// These sizes must equal those in kFormats: Vertex steps through the block by the table's size
// while callers write through the structs, and Save puts the same bytes into files.
static_assert(sizeof(VerticeTEX1) == 32 && sizeof(VerticeTEX2) == 40 && sizeof(VerticeLTEX1) == 28);
static_assert(sizeof(VerticeTEX1_B1) == 36 && sizeof(VerticeLTEX2N) == 44 && sizeof(VerticeLTEX3) == 52);
static_assert(sizeof(VerticeLTEX1N) == 36 && sizeof(VerticeTLTEX1) == 32 && sizeof(VerticeLTEX2) == 32);

namespace {

constexpr char LVERT_ID[] = "LFVF";
constexpr int LVERT_VER = 1;

struct FormatInfo {
  int size;
  DWORD fvf;
  const char* name;
  // Byte offsets of position, normal, diffuse, specular and texture sets 1
  // to 3; -1 where the format has none.
  signed char offset[7];
};

// Indexed by the VERT_ values, so the order of rows must follow them; size 0 marks a value that is
// no usable format. In the LTEX1 row diffuse is at 12, specular at 16 and the texture pair at 20,
// which ends at 28, the vertex size. TEX1B1 has a size but no offsets, so the accessors treat it
// separately.
const FormatInfo kFormats[VERT_TOTAL] = {
    {0, 0, nullptr, {-1, -1, -1, -1, -1, -1, -1}},
    {32, 0x112, "TEX1", {0, 12, -1, -1, 24, -1, -1}},
    {40, 0x212, "TEX2", {0, 12, -1, -1, 24, 32, -1}},
    {28, 0x1C2, "LTEX1", {0, -1, 12, 16, 20, -1, -1}},
    {36, 0x116, "TEX1B1", {-1, -1, -1, -1, -1, -1, -1}},
    {44, 0x252, "LTEX2N", {0, 12, 24, -1, 28, 36, -1}},
    {52, 0x352, "LTEX3", {0, 12, 24, -1, 28, 36, 44}},
    {36, 0x152, "LTEX1N", {0, 12, 24, -1, 28, -1, -1}},
    {32, 0x1C4, "TLTEX1", {-1, -1, 16, 20, 24, -1, -1}},
    {0, 0, nullptr, {-1, -1, -1, -1, -1, -1, -1}},
    {32, 0x242, "LTEX2", {0, -1, 12, -1, 16, 24, -1}},
    {0, 0, nullptr, {-1, -1, -1, -1, -1, -1, -1}},
};

// Stops with an engine check on a number that has no vertex layout, VERT_NULO included. IsFormat
// makes the same test but answers false, for callers that can go on.
const FormatInfo& Info(int format) {
  if (format <= VERT_NULO || format >= VERT_TOTAL || !kFormats[format].size) eng_assert_fail("0", __FILE__, __LINE__);
  return kFormats[format];
}

bool IsFormat(int format) { return format > VERT_NULO && format < VERT_TOTAL && kFormats[format].size; }

// Formats whose vertices begin with a position.
bool HasPosition(int format) { return IsFormat(format) && format != VERT_TLTEX1; }

} // namespace

int vert_format_size(int format) { return Info(format).size; }
DWORD vert_format_fvf(int format) { return Info(format).fvf; }
const char* vert_format_name(int format) { return Info(format).name; }

void ListaVert::Free() {
  MemFree(pVert);
  pVert = nullptr;
  numVerts = totVert = 0;
  frmt = VERT_NULO;
}

void ListaVert::SetFormat(int format) {
  ENG_CHECK(format >= VERT_NULO && format < VERT_TOTAL);
  // Free resets the format to VERT_NULO, so the new one is stored after it. Old vertices cannot be
  // kept, as their bytes would be read with the wrong layout.
  Free();
  frmt = format;
}

void ListaVert::Alloc(int count, bool reasignar) {
  ENG_CHECK(count > 0);
  // Without reasignar the list must be empty, which guards against replacing vertices by mistake.
  ENG_CHECK(reasignar || !pVert);
  const int size = tam_frmt();
  numVerts = count;
  // A list that grows again gets a quarter more room: a first Alloc of 100 reserves 100, a later
  // one of 200 reserves 250. Only numVerts of them count as content.
  totVert = pVert ? count + count / 4 : count;
  // The block may move, so pointers to vertices taken earlier must be fetched again.
  pVert = static_cast<BYTE*>(MemRealloc(pVert, static_cast<size_t>(size) * totVert));
}

BYTE* ListaVert::Vertex(int i, int format) {
  // The limit is totVert, so the spare room beyond numVerts can be reached too. The unsigned
  // comparison also catches a negative index, which turns into a huge number.
  if (!(pVert && static_cast<unsigned>(i) < static_cast<unsigned>(totVert)))
    eng_assert_fail("pVert && (dword)i<(dword)totVert", __FILE__, __LINE__);
  if (frmt != format) eng_assert_fail("frmt == VERT_FORMAT", __FILE__, __LINE__);
  return pVert + static_cast<size_t>(i) * kFormats[format].size;
}

VerticeTEX1* ListaVert::VertTEX1(int i) { return reinterpret_cast<VerticeTEX1*>(Vertex(i, VERT_TEX1)); }
VerticeTEX2* ListaVert::VertTEX2(int i) { return reinterpret_cast<VerticeTEX2*>(Vertex(i, VERT_TEX2)); }
VerticeLTEX1* ListaVert::VertLTEX1(int i) { return reinterpret_cast<VerticeLTEX1*>(Vertex(i, VERT_LTEX1)); }
VerticeLTEX2* ListaVert::VertLTEX2(int i) { return reinterpret_cast<VerticeLTEX2*>(Vertex(i, VERT_LTEX2)); }
VerticeLTEX3* ListaVert::VertLTEX3(int i) { return reinterpret_cast<VerticeLTEX3*>(Vertex(i, VERT_LTEX3)); }
VerticeLTEX1N* ListaVert::VertLTEX1N(int i) { return reinterpret_cast<VerticeLTEX1N*>(Vertex(i, VERT_LTEX1N)); }
VerticeLTEX2N* ListaVert::VertLTEX2N(int i) { return reinterpret_cast<VerticeLTEX2N*>(Vertex(i, VERT_LTEX2N)); }
VerticeTEX1_B1* ListaVert::VertTEX1_B1(int i) { return reinterpret_cast<VerticeTEX1_B1*>(Vertex(i, VERT_TEX1_B1)); }
VerticeTLTEX1* ListaVert::VertTLTEX1(int i) { return reinterpret_cast<VerticeTLTEX1*>(Vertex(i, VERT_TLTEX1)); }

// Finds a component through the table: the third texture set of LTEX3 is slot 4 + 2 = 6, at offset
// 44. A component the format lacks gives null, so callers must test the result. TEX1_B1 is
// refused, having no offsets in the table.
void* ListaVert::GetComponent(int component, int i) {
  if (!IsFormat(frmt) || frmt == VERT_TEX1_B1) eng_assert_fail("0", __FILE__, __LINE__);
  int slot = -1;
  switch (component) {
  case LVERT_POS: slot = 0; break;
  case LVERT_NORMAL: slot = 1; break;
  case LVERT_DIFFUSE: slot = 2; break;
  case LVERT_SPECULAR: slot = 3; break;
  default:
    if (component >= LVERT_TEX2D_SET1 && component < LVERT_TEX2D_SET1 + 3) slot = 4 + component - LVERT_TEX2D_SET1;
  }
  // Fetched before the null answer, so a bad index fails even when the component does not exist.
  BYTE* vertex = Vertex(i, frmt);
  if (slot < 0 || kFormats[frmt].offset[slot] < 0) return nullptr;
  return vertex + kFormats[frmt].offset[slot];
}

// Works for TEX1_B1 as well, unlike GetComponent, since only the start of the vertex is needed.
Vector3* ListaVert::GetPosition(int i) {
  if (!HasPosition(frmt)) eng_assert_fail("0", __FILE__, __LINE__);
  return reinterpret_cast<Vector3*>(Vertex(i, frmt));
}

Vector3* ListaVert::GetNormal(int i) {
  // The normal follows the 12 bytes of position; in TEX1_B1 it starts four bytes later. Other
  // formats stop here, even LTEX3, whose normal is reached through GetComponent.
  int offset = 12;
  switch (frmt) {
  case VERT_TEX1:
  case VERT_TEX2:
  case VERT_LTEX1N: break;
  case VERT_TEX1_B1: offset = 16; break;
  default: eng_assert_fail("0", __FILE__, __LINE__);
  }
  return reinterpret_cast<Vector3*>(Vertex(i, frmt) + offset);
}

// Gives the first texture pair. TEX1_B1 goes through its struct because its table row holds no
// offsets.
TexCoord* ListaVert::GetTexCoord(int i) {
  if (frmt == VERT_TEX1_B1) return &VertTEX1_B1(i)->tex;
  if (!IsFormat(frmt) || frmt == VERT_LTEX2N) eng_assert_fail("0", __FILE__, __LINE__);
  return reinterpret_cast<TexCoord*>(Vertex(i, frmt) + kFormats[frmt].offset[4]);
}

void ListaVert::CalcBBox(BoundingBox* box, bool reset) {
  ENG_CHECK(pVert);
  if (!box) eng_assert_fail("ext", __FILE__, __LINE__);
  if (!HasPosition(frmt)) eng_assert_fail("0", __FILE__, __LINE__);
  // The reset box is inside out, so the first vertex sets both corners: x = 5 gives min 5 and max
  // 5. Without reset the box grows from what it holds, which lets one box cover several lists.
  if (reset) {
    box->min.Set(FLT_MAX, FLT_MAX, FLT_MAX);
    box->max.Set(-FLT_MAX, -FLT_MAX, -FLT_MAX);
  }
  const int size = tam_frmt();
  for (int i = 0; i < numVerts; ++i) {
    const Vector3& p = *reinterpret_cast<const Vector3*>(pVert + static_cast<size_t>(i) * size);
    box->min.Min(box->min, p);
    box->max.Max(box->max, p);
  }
}

void ListaVert::Transform(const Matrix4& m, bool normalize) {
  ENG_CHECK(pVert);
  int normalAt = 12;
  // Only these three formats are accepted, because each vertex must have a normal to turn along
  // with its position.
  if (frmt == VERT_TEX1_B1)
    normalAt = 16;
  else if (frmt != VERT_TEX1 && frmt != VERT_TEX2)
    eng_assert_fail("0", __FILE__, __LINE__);
  const int size = tam_frmt();
  for (int i = 0; i < numVerts; ++i) {
    BYTE* v = pVert + static_cast<size_t>(i) * size;
    Vector3& p = *reinterpret_cast<Vector3*>(v);
    Vector3& n = *reinterpret_cast<Vector3*>(v + normalAt);
    transform_coord(p, p, m);
    transform_normal(n, n, m);
    // A matrix that scales also changes the length of normals; normalize brings them back to
    // length 1.
    if (normalize) n.Normalize(n);
  }
}

void ListaVert::GenTexCoords(const Matrix4& world, const Matrix4& view, const CMapaMat* map, int itexcoord) {
  ENG_CHECK(pVert);
  if (!map) eng_assert_fail("Mapa", __FILE__, __LINE__);
  ENG_CHECK(itexcoord >= 0);
  ENG_CHECK(LVERT_TEX2D_SET1 + itexcoord <= LVERT_TEX2D_SET8);
  // An empty list returns before the format is tested, since that test reads vertex 0.
  if (numVerts == 0) return;
  {
    // One vertex is enough to test, as all share the format; the loop below can then use the
    // components without checking for null.
    const bool complete = GetComponent(LVERT_POS, 0) && GetComponent(LVERT_NORMAL, 0) &&
                          GetComponent(LVERT_TEX2D_SET1 + itexcoord, 0);
    if (!complete) eng_assert_fail("ptrV && ptrN && ptrT", __FILE__, __LINE__);
  }
  Matrix4 worldView, viewInverse;
  matrix_multiply(worldView, world, view);
  // The view matrix must be invertible even when the map does not use reflection, because the
  // camera position is taken here for both cases.
  if (MatrixInvert(viewInverse, view) != kMatrixInverted)
    eng_assert_fail("MatrixInvert( r, a ) == S_OK", __FILE__, __LINE__);
  const Vector3 camera{viewInverse.m[3][0], viewInverse.m[3][1], viewInverse.m[3][2]};
  for (int i = 0; i < numVerts; ++i) {
    const Vector3& position = *static_cast<Vector3*>(GetComponent(LVERT_POS, i));
    const Vector3& normal = *static_cast<Vector3*>(GetComponent(LVERT_NORMAL, i));
    TexCoord& t = *static_cast<TexCoord*>(GetComponent(LVERT_TEX2D_SET1 + itexcoord, i));
    // x and y of a view-space direction: the reflected view ray, or the normal.
    float x, y;
    if (map->env2 == 1) {
      Vector3 p, e, n, r;
      transform_coord(p, position, world);
      e.Sub(camera, p);
      e.Normalize(e);
      transform_normal(n, normal, world);
      // Mirrors the direction to the camera about the normal, r = 2(n.e)n - e. For n = (0, 1, 0)
      // and e = (0.6, 0.8, 0) the dot product is 0.8 and r is (-0.6, 0.8, 0). This happens in
      // world space, so r is then turned into view space.
      r.Scale(n, 2.0f * Vector3::Dot(n, e));
      r.Sub(r, e);
      transform_normal(r, r, view);
      x = r.x;
      y = r.y;
    } else {
      // Only the rotation and scale part of the matrix is used, as a normal has no position.
      x = normal.x * worldView.m[0][0] + normal.y * worldView.m[1][0] + normal.z * worldView.m[2][0];
      y = -(normal.x * worldView.m[0][1] + normal.y * worldView.m[1][1] + normal.z * worldView.m[2][1]);
    }
    // Maps -1 to 1 onto 0 to 1, then adds the offset before scaling: x = 0.5 gives 0.75, and with
    // offset 0.25 and scale 2 the result is 2.
    t.u = ((x + 1.0f) * 0.5f + map->offsetU) * map->scaleU;
    t.v = ((y + 1.0f) * 0.5f + map->offsetV) * map->scaleV;
  }
}

// Clears bits first, then sets them: an andMask of 0x00FFFFFF with an orMask of 0x80000000 makes
// alpha 0x80 and keeps the colour. The format needs a diffuse colour unless the list is empty.
void ListaVert::MaskColors(DWORD andMask, DWORD orMask) {
  for (int i = 0; i < numVerts; ++i) {
    auto* colour = static_cast<DWORD*>(GetComponent(LVERT_DIFFUSE, i));
    Check(colour);
    *colour = (*colour & andMask) | orMask;
  }
}

// Exchanges the blocks without copying vertices, so a pointer taken before still refers to the
// same vertex, now held by the other list. The four fields must move together, or sizes and format
// would no longer fit the block.
void ListaVert::Swap(ListaVert& other) {
  std::swap(pVert, other.pVert);
  std::swap(numVerts, other.numVerts);
  std::swap(totVert, other.totVert);
  std::swap(frmt, other.frmt);
}

bool ListaVert::Save(CArchIO* f) {
  f->escr_ini_bloque(LVERT_ID);
  f->escr_int(LVERT_VER);
  // An empty list stores VERT_NULO in place of its format, so it comes back from Load without one.
  if (numVerts == 0) {
    f->escr_int(VERT_NULO);
  } else {
    ENG_CHECK(obt_frmt() != VERT_NULO);
    ENG_CHECK(pVert);
    f->escr_int(frmt);
    f->escr_int(static_cast<int>(obt_D3DFVF()));
    f->escr_int(tam_frmt());
    f->escr_int(numVerts);
    // Writes numVerts vertices and leaves out the spare room.
    f->escr(pVert, numVerts * tam_frmt());
  }
  f->escr_fin_bloque(LVERT_ID);
  return !f->error;
}

// Reads what Save wrote, in the same order, and replaces the list's content. A false result can
// leave the list emptied or partly filled, since the old vertices are freed as soon as the format
// has been read.
bool ListaVert::Load(CArchIO* f) {
  int end = 0, version = 0, format = 0;
  if (!blk_begin(f, LVERT_ID, &end) || !blk_int(f, &version)) return false;
  BLOCK_ENG_CHECK(f, version == LVERT_VER, "f->lee_int() == LVERT_VER");
  if (!blk_int(f, &format)) return false;
  BLOCK_ENG_CHECK(f, format >= VERT_NULO && format < VERT_TOTAL, "vert_frmt >= VERT_NULO && vert_frmt < VERT_TOTAL");
  SetFormat(format);
  if (format != VERT_NULO) {
    int fvf = 0, size = 0, count = 0;
    // The range test above lets through numbers whose table row is empty; this catches them before
    // the size and vertex format are looked up.
    BLOCK_ENG_CHECK(f, IsFormat(format), "0");
    if (!blk_int(f, &fvf)) return false;
    BLOCK_ENG_CHECK(f, static_cast<DWORD>(fvf) == obt_D3DFVF(), "(DWORD)f->lee_int() == obt_D3DFVF()");
    if (!blk_int(f, &size)) return false;
    BLOCK_ENG_CHECK(f, size == tam_frmt(), "f->lee_int() == tam_frmt()");
    if (!blk_int(f, &count)) return false;
    BLOCK_ENG_CHECK(f, count > 0, "nVert > 0");
    // The product is taken in 64 bits so that a huge count cannot wrap round to a small one. 100
    // vertices of 32 bytes need 3200 bytes left in the file; otherwise nothing is allocated.
    BLOCK_ENG_CHECK(f, static_cast<long long>(count) * size <= f->restante(), "leer( pVert, nVert * tam ) == 0");
    // SetFormat has just emptied the list, which Alloc without reasignar requires.
    Alloc(count, false);
    if (!blk_bytes(f, pVert, count * size)) return false;
  }
  return blk_end(f, LVERT_ID, end);
}
