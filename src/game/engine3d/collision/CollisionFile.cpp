// The collision file: the floor's collision meshes and quads stored beside
// the scene file, and the floor's own block in the scene cache.
#include "game/engine3d/collision/CollisionFile.h"

#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/ArchIOTemp.h"
#include "game/engine3d/util/BlockRead.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/global/Check.h"
#include "game/global/Log.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Writes and reads back a floor's collision meshes and quad grid as nested tagged blocks, and
// keeps the floor's own extents in a separate block of the scene cache. Writer and reader must
// list the same fields in the same order, so a change on one side needs its twin on the other.
// Meshes are numbered as they are written and the quads name them by that number, which is why the
// meshes come before the grid. When a read fails halfway, LoadCollision empties what was filled so
// that the floor can be built from the scene.
constexpr int AMC_VER = 100;
constexpr int kAmcVersionCode = 1;
// Versions are compared for equality, with no conversion of other versions. Raise this when the
// mesh block changes, so that files with the former layout are refused.
constexpr int kMeshVersion = 2;
// The size the mesh record had when the format was made; kept as a check.
constexpr int kMeshRecordSize = 52;
constexpr int kQuadVersion = 1;
// Param is one byte, so mesh numbers run from 0 to 255.
constexpr int kMaxMeshesInFile = 256;
constexpr int kMaxSectorName = 128;
constexpr int kLargeQuadList = 1024;
// A mesh stored under this name, or with a null name, is read as sector index -1, which agrees
// with a Sector field of 0.
constexpr char kUnassigned[] = "_unasigned_";
constexpr int kSuelVersion = 1;

int GetVersionCodeAMC() { return kAmcVersionCode; }

// No buffer size is passed on, so `out` must have room for a full path; both callers give it
// MAX_RUTA characters.
void CollisionFileName(char* out, const char* sceneName) { path_template(out, sceneName, "&U&D&N.amc"); }

// ---- writing ----

struct AmcWriter {
  CArchIO& f;
  int nextParam = 0;

  void Floats(const float* v, int count) { f.escr(v, count * static_cast<int>(sizeof(float))); }
  void Box(const BoundingBox& b) {
    Floats(&b.min.x, 3);
    Floats(&b.max.x, 3);
  }
  // Stores the float's bit pattern as an integer, so the value comes back exactly, without
  // rounding.
  void Bits(float v) {
    int bits;
    std::memcpy(&bits, &v, sizeof bits);
    f.escr_int(bits);
  }

  // Takes the mesh by non-const reference because it stamps Param on the live mesh; Quad() reads
  // that number later to say which mesh a list uses.
  void Mesh(CCollideMesh& mesh) {
    if (nextParam >= kMaxMeshesInFile) CheckFailed("SaveCollideMeshParam < 256", __FILE__, __TIMESTAMP__, __LINE__);
    // Numbers follow the writing order: CollideMesh1 gets 0, CollideMesh2 gets 1, and the pair of
    // sector slot 0 gets 2 and 3.
    mesh.Param = static_cast<uint8_t>(nextParam++);
    f.escr_ini_bloque("CMSH");
    f.escr_int(kMeshVersion);
    f.escr_int(kMeshRecordSize);
    // The name goes in beside the number so that the reader can notice when the sectors have been
    // renumbered since the save.
    f.escr_cadena(GetSectorName(mesh.Sector - 1));
    f.escr(&mesh.Flags, 2);
    f.escr(&mesh.Sector, 2);
    f.escr(&mesh.MeshID, 2);
    f.escr(&mesh.Param, 1);
    f.escr(&mesh.OutSector, 1);
    Box(mesh.Extens);
    f.escr_int(mesh.Vert.n);
    // The element size precedes the data, so a change in the struct's layout makes the reader
    // refuse the file instead of misreading it.
    f.escr_int(static_cast<int>(sizeof(Vector3)));
    f.escr(mesh.Vert.p, mesh.Vert.n * static_cast<int>(sizeof(Vector3)));
    f.escr_int(mesh.Tri.n);
    f.escr_int(static_cast<int>(sizeof(TriColision)));
    // Every triangle is stored as not cached.
    std::vector<TriColision> tris(mesh.Tri.p, mesh.Tri.p + mesh.Tri.n);
    // Only the copy is altered, since the live triangles still own their cache slots. Debug marks
    // are dropped too: flags 0x3010 are stored as 0x0010.
    for (TriColision& t : tris) {
      t.index = kTriNotCached;
      t.zero = 0;
      t.flags &= static_cast<uint16_t>(~TRI_MARKS);
    }
    f.escr(tris.data(), mesh.Tri.n * static_cast<int>(sizeof(TriColision)));
    f.escr_fin_bloque("CMSH");
  }

  // A quad's chain: each further list nested inside the block of the one before.
  void Quad(const CuadColision* list) {
    // Counts the blocks left open. A chain of three lists opens three blocks in a row and closes
    // them together at the end.
    int depth = 0;
    for (const CuadColision* l = list; l; l = l->Next, ++depth) {
      f.escr_ini_bloque("QUAD");
      f.escr_int(kQuadVersion);
      // A grid quad that no triangle reached has no mesh. It is stored as mesh 0 with no indices,
      // and so comes back attached to CollideMesh1 with an empty list.
      f.escr_int(l->Mesh ? l->Mesh->Param : 0);
      // The array's size is written, not dwParam, so the list must already be trimmed to its used
      // length, as QuadAddMesh leaves it.
      f.escr_int(l->tri.n);
      f.escr_int(2);
      f.escr(l->tri.p, l->tri.n * 2);
      Bits(l->MaxY);
      Bits(l->MinY);
      Bits(l->GapTop);
      Bits(l->GapBottom);
      // Tells the reader whether another QUAD block follows inside this one.
      f.escr_int(l->Next ? 1 : 0);
    }
    while (depth--) f.escr_fin_bloque("QUAD");
  }
};

// ---- reading ----

struct AmcReader {
  CArchIO* f;
  // Indexed by the Param stored with each mesh. The entries point into the floor being filled and
  // own nothing.
  CCollideMesh* meshes[kMaxMeshesInFile] = {};
  std::vector<int> ends; // where the open QUAD blocks of a chain end

  bool Box(BoundingBox* b) { return blk_floats(f, &b->min.x, 3) && blk_floats(f, &b->max.x, 3); }
  bool Bits(float* v) {
    int bits;
    if (!blk_int(f, &bits)) return false;
    std::memcpy(v, &bits, sizeof bits);
    return true;
  }

  // Expects a mesh without arrays. On failure the mesh stays partly filled, and ForgetCollision
  // resets it.
  bool Mesh(CCollideMesh* mesh) {
    int end = 0, version = 0, size = 0;
    if (!blk_begin(f, "CMSH", &end) || !blk_int(f, &version)) return false;
    BLOCK_CHECK(f, version == kMeshVersion, "f->lee_int() == 2");
    if (!blk_int(f, &size)) return false;
    BLOCK_CHECK(f, size == kMeshRecordSize, "f->lee_int() == sizeof(CCollideMesh)");
    char name[kMaxSectorName];
    bool isNull = false;
    if (!blk_string(f, name, sizeof name, &isNull)) return false;
    if (!blk_bytes(f, &mesh->Flags, 2) || !blk_bytes(f, &mesh->Sector, 2) || !blk_bytes(f, &mesh->MeshID, 2) ||
        !blk_bytes(f, &mesh->Param, 1) || !blk_bytes(f, &mesh->OutSector, 1) || !Box(&mesh->Extens))
      return false;
    // A name found at index 4 must come with a stored Sector of 5. If the sectors were reordered,
    // the two disagree and the file is refused.
    const int zona = isNull || !std::strcmp(name, kUnassigned) ? -1 : FindSectorByName(name);
    BLOCK_CHECK(f, zona + 1 == mesh->Sector, "zona+1 == Sector");
    // Two meshes with one number would leave the quads' references ambiguous.
    BLOCK_CHECK(f, !meshes[mesh->Param], "!LoadMeshList[Param]");
    meshes[mesh->Param] = mesh;
    BLOCK_CHECK(f, !mesh->Vert.p && !mesh->Tri.p, "!t->p");
    int count = 0;
    if (!blk_table(f, static_cast<int>(sizeof(Vector3)), &count, "f->lee_int() == sizeof(T)")) return false;
    mesh->AllocVert(count);
    if (!blk_bytes(f, mesh->Vert.p, count * static_cast<int>(sizeof(Vector3)))) return false;
    for (int i = 0; i < count; ++i) {
      const Vector3& v = mesh->Vert.p[i];
      // A NaN or infinity in one coordinate carries into the sum, and opposite infinities add up
      // to NaN, so one test covers all three.
      BLOCK_CHECK(f, std::isfinite(v.x + v.y + v.z), "Vert.p[i] is a point");
    }
    if (!blk_table(f, static_cast<int>(sizeof(TriColision)), &count, "f->lee_int() == sizeof(T)")) return false;
    mesh->AllocTri(count);
    if (!blk_bytes(f, mesh->Tri.p, count * static_cast<int>(sizeof(TriColision)))) return false;
    // A stored cache slot means nothing to this run's cache: every triangle
    // forgets it before any is checked, so a refused mesh frees cleanly.
    for (int i = 0; i < count; ++i) {
      mesh->Tri.p[i].index = kTriNotCached;
      mesh->Tri.p[i].zero = 0;
    }
    // MinTriY and MaxTriY index Vert with these corners unchecked, so a corner past the end has to
    // be caught here.
    for (int i = 0; i < count; ++i)
      for (uint16_t v : mesh->Tri.p[i].v) BLOCK_CHECK(f, v < mesh->Vert.n, "tri->v[k] < Vert.n");
    // The file's quads list the mesh as it stands: its corners are final.
    mesh->StorePlanes();
    return blk_end(f, "CMSH", end);
  }

  // One quad's chain, read without recursion however long it is. The fixed
  // fields before and after the indices are read at once each.
  bool Quad(CuadColision* head) {
    // The vector is shared by all quads to reuse its memory, so the ends of the previous chain
    // must go first.
    ends.clear();
    for (CuadColision* list = head;;) {
      // The four fields are version, mesh number, index count and index size; the tail holds four
      // float bit patterns and the flag for a further list.
      int end = 0, fields[4], tail[5];
      if (!blk_begin(f, "QUAD", &end) || !blk_bytes(f, fields, sizeof fields)) return false;
      ends.push_back(end);
      const int version = fields[0], mesh = fields[1], count = fields[2];
      BLOCK_CHECK(f, version == kQuadVersion, "f->lee_int() == 1");
      // The unsigned cast also rejects negative numbers: -1 becomes 4294967295.
      BLOCK_CHECK(f, static_cast<unsigned>(mesh) < kMaxMeshesInFile, "mesh < 256");
      BLOCK_CHECK(f, meshes[mesh] && !list->Mesh, "!Mesh && mesh");
      list->Mesh = meshes[mesh];
      // Counted as soon as the pointer is set, so that Release finds matching references even if a
      // later field fails.
      ++list->Mesh->Refs;
      BLOCK_CHECK(f, fields[3] == 2, "f->lee_int() == sizeof(T)");
      // Checked before the resize, so a damaged count cannot ask for a huge array: with 20 bytes
      // left in the block, at most 10 indices pass.
      BLOCK_CHECK(f, count >= 0 && count <= (end - f->posicion()) / 2, "count fits the block");
      CollisionArrayResize(list->tri, count);
      if (!blk_bytes(f, list->tri.p, count * 2)) return false;
      list->dwParam = static_cast<uint32_t>(count);
      const int limit = list->Mesh->Tri.n;
      for (int i = 0; i < count; ++i) BLOCK_CHECK(f, list->tri.p[i] < limit, "i < Mesh->Tri.n");
      if (count > kLargeQuadList) LogWarning("WARN: Quad with %d triangles\n", count);
      if (!blk_bytes(f, tail, sizeof tail)) return false;
      std::memcpy(&list->MaxY, &tail[0], 4);
      std::memcpy(&list->MinY, &tail[1], 4);
      std::memcpy(&list->GapTop, &tail[2], 4);
      std::memcpy(&list->GapBottom, &tail[3], 4);
      if (!tail[4]) break;
      // The new list is linked and counted before it is read, so Release can reach it after a
      // failure and its final count check still balances.
      list->Next = new CuadColision;
      ++gCollisionQuadCount;
      list = list->Next;
    }
    // The ends were pushed from the outermost block inwards, so they are closed in reverse.
    for (auto end = ends.rbegin(); end != ends.rend(); ++end)
      if (!blk_end(f, "QUAD", *end)) return false;
    return true;
  }

  bool Grid(Alturas& a) {
    int raw[6];
    for (int& v : raw)
      if (!blk_int(f, &v)) return false;
    a.NumX = raw[0];
    a.NumZ = raw[1];
    std::memcpy(&a.TamX, &raw[2], 4);
    std::memcpy(&a.TamZ, &raw[3], 4);
    std::memcpy(&a.InvX, &raw[4], 4);
    std::memcpy(&a.InvZ, &raw[5], 4);
    int count = 0;
    if (!blk_int(f, &count)) return false;
    BLOCK_ENG_CHECK(f, !a.cuads.p && count > 0, "!p && num>0");
    // The product is taken in 64 bits: 65536 by 65536 would overflow an int.
    BLOCK_ENG_CHECK(f, a.NumX > 0 && a.NumZ > 0 && static_cast<long long>(a.NumX) * a.NumZ == count,
                    "num == NumX*NumZ");
    // CollisionCellRange::Of multiplies positions by these to find a cell, so they have to be
    // finite and positive.
    BLOCK_ENG_CHECK(f, std::isfinite(a.InvX) && a.InvX > 0 && std::isfinite(a.InvZ) && a.InvZ > 0,
                    "InvX > 0 && InvZ > 0");
    // Each quad takes more than 40 bytes of the file.
    BLOCK_ENG_CHECK(f, count <= f->restante() / 40, "num <= file size");
    CollisionArrayResize(a.cuads, count);
    // Added for the whole grid before any quad is read, because Release subtracts the whole of
    // cuads.n whatever the read reached.
    gCollisionQuadCount += count;
    for (int i = 0; i < count; ++i)
      if (!Quad(&a.cuads.p[i])) return false;
    int out = 0;
    if (!blk_int(f, &out)) return false;
    if (!out) return true;
    a.outQuad = new CuadColision;
    ++gCollisionQuadCount;
    return Quad(a.outQuad);
  }

  // Fills the floor directly as it goes, so after a false return the caller has to undo the
  // partial result.
  bool Read(Suelo* floor) {
    Alturas& a = floor->alturas;
    int end = 0, version = 0, code = 0, sectors = 0;
    if (!blk_begin(f, "AMC", &end) || !blk_int(f, &version)) return false;
    BLOCK_CHECK(f, version == AMC_VER, "f->lee_int() == AMC_VER");
    if (!blk_int(f, &code)) return false;
    BLOCK_CHECK(f, code == GetVersionCodeAMC(), "f->lee_int() == GetVersionCodeAMC()");
    if (!Box(&floor->CollideExt) || !blk_int(f, &floor->CollideTri) || !blk_floats(f, &a.Min.x, 3) ||
        !blk_floats(f, &a.Max.x, 3) || !blk_floats(f, &a.Dim.x, 3))
      return false;
    if (!Mesh(&a.CollideMesh1) || !Mesh(&a.CollideMesh2) || !blk_int(f, &sectors)) return false;
    // The scene must have as many sectors now as when the file was saved. The next check keeps the
    // loop inside the fixed arrays.
    BLOCK_CHECK(f, sectors == GetSectorCount() + 1, "f->lee_int() == sectors");
    BLOCK_CHECK(f, sectors <= MAX_COLLIDE_SECTORS, "i < MAX_COLLIDE_SECTORS");
    for (int i = 0; i < sectors; ++i)
      if (!Mesh(&a._CollideMesh1[i]) || !Mesh(&a._CollideMesh2[i])) return false;
    if (!Grid(a) || !blk_end(f, "AMC", end)) return false;
    int second = 0;
    // The file closes with a second, empty AMC block, which must be present.
    return blk_begin(f, "AMC", &second) && blk_end(f, "AMC", second);
  }
};

// Puts the floor's collision back to what it was before a failed read, so
// that it can be built from the scene.
void ForgetCollision(Suelo* floor, const BoundingBox& ext, int tri) {
  Alturas& a = floor->alturas;
  // Drops the lists and frees the arrays, but leaves the meshes' header fields as the failed read
  // set them; these are cleared below.
  a.Release();
  auto clear = [](CCollideMesh& m) {
    m.Flags = m.Sector = m.MeshID = 0;
    m.Param = m.OutSector = 0;
    m.Extens = BoundingBox{{0, 0, 0}, {0, 0, 0}};
  };
  clear(a.CollideMesh1);
  clear(a.CollideMesh2);
  for (int i = 0; i < MAX_COLLIDE_SECTORS; ++i) {
    clear(a._CollideMesh1[i]);
    clear(a._CollideMesh2[i]);
  }
  // QuadInit insists on a zero MeshID. Min, Max and Dim need no reset, since QuadInit overwrites
  // them.
  a.MeshID = 0;
  a.NumX = a.NumZ = 0;
  a.TamX = a.TamZ = a.InvX = a.InvZ = 0;
  floor->CollideExt = ext;
  floor->CollideTri = tri;
}

} // namespace

int SaveCollision(Suelo* floor, const char* sceneName) {
  // A scene made in memory has no place for the file.
  if (!sceneName || !*sceneName) return -1;
  char path[MAX_RUTA];
  CollisionFileName(path, sceneName);
  if (!CacheWriteAllowed(path)) return -1;
  // Output goes through a temporary file until Commit, so a failed save leaves an earlier file in
  // place.
  CArchIOTemp out(path);
  CArchIO& f = out.File();
  AmcWriter w{f};
  Alturas& a = floor->alturas;
  const int sectors = GetSectorCount() + 1;
  // The mesh numbers set a tighter bound: 2 + 2 * 127 = 256, so 127 slots are the most that can be
  // numbered.
  if (sectors > MAX_COLLIDE_SECTORS) CheckFailed("i < MAX_COLLIDE_SECTORS", __FILE__, __TIMESTAMP__, __LINE__);
  f.escr_ini_bloque("AMC");
  f.escr_int(AMC_VER);
  f.escr_int(GetVersionCodeAMC());
  w.Box(floor->CollideExt);
  f.escr_int(floor->CollideTri);
  w.Floats(&a.Min.x, 3);
  w.Floats(&a.Max.x, 3);
  w.Floats(&a.Dim.x, 3);
  // Must run before the quads are written, because this is where the meshes receive the numbers
  // the quads refer to.
  w.Mesh(a.CollideMesh1);
  w.Mesh(a.CollideMesh2);
  f.escr_int(sectors);
  for (int i = 0; i < sectors; ++i) {
    w.Mesh(a._CollideMesh1[i]);
    w.Mesh(a._CollideMesh2[i]);
  }
  f.escr_int(a.NumX);
  f.escr_int(a.NumZ);
  w.Bits(a.TamX);
  w.Bits(a.TamZ);
  w.Bits(a.InvX);
  w.Bits(a.InvZ);
  f.escr_int(a.cuads.n);
  for (int i = 0; i < a.cuads.n; ++i) w.Quad(&a.cuads.p[i]);
  f.escr_int(a.outQuad ? 1 : 0);
  if (a.outQuad) w.Quad(a.outQuad);
  f.escr_fin_bloque("AMC");
  f.escr_ini_bloque("AMC");
  f.escr_fin_bloque("AMC");
  if (out.Commit()) return 0;
  LogError("SaveCollision: Could not write to file: '%s'\n", path);
  return -1;
}

int LoadCollision(Suelo* floor, const char* sceneName, bool checkTime) {
  if (!sceneName || !*sceneName) return -1;
  char path[MAX_RUTA];
  CollisionFileName(path, sceneName);
  if (checkTime) {
    // A file that cannot be examined counts as being as old as the scene.
    if (compare_file_times(path, sceneName, 0) < 0) {
      CEngineLog::Error("WARN: [%s] is older than [%s]", path, sceneName);
      return 1;
    }
  }
  if (!file_exists(path)) return -1;
  CArchIO f(path, "rb");
  if (f.error) return -1;
  f.idMismatchFatal = false;
  block_read_clear();
  // Read overwrites both values before it reaches the meshes, so they are kept to be restored on
  // failure.
  const BoundingBox ext = floor->CollideExt;
  const int tri = floor->CollideTri;
  AmcReader reader{&f};
  if (!reader.Read(floor)) {
    const BlockReadFault* fault = block_read_fault();
    LogError("ERROR: Collision file %s cannot be used (%s); it is built again\n", path,
             fault ? fault->text : "read error");
    // The fault's text has been logged by now; clearing it keeps it from being taken for the fault
    // of a later read.
    block_read_clear();
    ForgetCollision(floor, ext, tri);
    return -1;
  }
  const Alturas& a = floor->alturas;
  LogNotice("Collision data loaded: %s\n", path);
  LogNotice("QuadGrid: %d x %d  (NumTri: %d)  (size: %.2f %.2f)\n", a.NumX, a.NumZ, floor->CollideTri, a.TamX,
            a.TamZ);
  return 0;
}

bool Suelo::SaveObject3D(CArchIO* f, ObjFileCtx*) {
  // The floor's cell nodes are not stored: the floor read back from the
  // cache builds them again, so a world that still holds them saves fine.
  f->escr_ini_bloque("SUEL");
  f->escr_int(kSuelVersion);
  f->escr(&Extens.min.x, 12);
  f->escr(&Extens.max.x, 12);
  f->escr(&Dim.x, 12);
  f->escr_int(NumNodosX);
  f->escr_int(NumNodosZ);
  f->escr_int(CollideTri);
  f->escr(&CollideExt.min.x, 12);
  f->escr(&CollideExt.max.x, 12);
  f->escr_fin_bloque("SUEL");
  // The single writes are not tested; the archive's error flag answers for them together.
  return !f->error;
}

// Needs a floor without cell nodes. Values go straight into the members, so a failed read can
// leave some of them changed.
bool Suelo::LoadObject3D(CArchIO* f, ObjFileCtx*) {
  int end = 0, version = 0;
  if (!blk_begin(f, "SUEL", &end) || !blk_int(f, &version)) return false;
  BLOCK_CHECK(f, version == kSuelVersion, "f->lee_int() == 1");
  BLOCK_CHECK(f, !nodos.n, "!nodos.n");
  if (!blk_floats(f, &Extens.min.x, 3) || !blk_floats(f, &Extens.max.x, 3) || !blk_floats(f, &Dim.x, 3) ||
      !blk_int(f, &NumNodosX) || !blk_int(f, &NumNodosZ) || !blk_int(f, &CollideTri) ||
      !blk_floats(f, &CollideExt.min.x, 3) || !blk_floats(f, &CollideExt.max.x, 3))
    return false;
  return blk_end(f, "SUEL", end);
}
