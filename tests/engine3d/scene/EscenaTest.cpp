/*
 * Checks whole scenes: merging nodes, cleaning up empty ones, scaling, bounding boxes, commands
 * and the block format. MergeScene supplies a small tree for the in-memory tests, while
 * EscenaBlockTest fills a richer scene, writes it to a file and reads it into a second scene.
 * Damage tests patch the written bytes and compare the reported fault with the failed check. The
 * scenes share the global material list, so the block fixture compares its size before and after
 * each test.
 */
#include "SceneFixture.h"
#include "support/LogCapture.h"

#include "game/engine3d/anim/AnimM3D.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/global/GVar.h"
#include "game/global/Memory.h"

#include <cstring>

namespace {

// The engine log's debug channels open for the test.
class EngineDebug {
public:
  // The old level is saved before it is overwritten and restored on scope exit, so a failed ASSERT
  // that leaves the test early cannot leave the debug channels open for later tests.
  EngineDebug() : saved_(gvEngineDebugLevel.value) { gvEngineDebugLevel.value = 2; }
  ~EngineDebug() { gvEngineDebugLevel.value = saved_; }

private:
  int saved_;
};

// Commands take integer arguments, and passing a float directly would convert its value instead of
// keeping its bits. For example, 500.0f must arrive as 0x43FA0000, not as 500.
int ToBits(float f) {
  int bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// root (a merge target) > body (mesh at x 10) > arm (mesh at y 5), and a
// loose node beside them.
struct MergeScene {
  // In scene coordinates the body's two triangles span x 10 to 12 and y 0 to 1. The arm sits at
  // (10, 5, 0) because its position is relative to the body, and spans x 10 to 11 and y 5 to 6.
  // The merge and box tests rely on these extents.
  MergeScene() {
    root = AddNode(scene.get(), "_raiz_escena");
    root->flags = NODO_ROOT | NODO_NO_RENDER;
    body = AddNode(scene.get(), "body", root, MakeTriangleRow(2, nullptr));
    body->pos = {10, 0, 0};
    arm = AddNode(scene.get(), "arm", body, MakeTriangleRow(1, nullptr));
    arm->pos = {0, 5, 0};
    AddNode(scene.get(), "loose", root)->flags = NODO_HIDDEN;
  }
  SceneRef scene;
  Nodo3D *root, *body, *arm;
};

TEST(EscenaTest, MergeGathersMeshesUnderTheRootAndDropsEmptyNodes) {
  MergeScene m;
  m.scene->MergeNodes(true, nullptr);
  ASSERT_EQ(m.scene->CountNodes(), 1); // the emptied children were deleted
  EXPECT_FALSE(m.root->HasFlag(NODO_NO_RENDER));
  MallaTri* merged = obj3D_cast<MallaTri>(m.root->obj3D);
  // Two triangles from the body and one from the arm. The root was marked as not rendered while it
  // was empty, and the merge has to clear that flag or the gathered mesh would stay invisible.
  EXPECT_EQ(merged->nTri, 3);
  BoundingBox box;
  merged->CalcBBox(&box, true);
  EXPECT_TRUE(Vector3::Equal(box.min, {10, 0, 0}));
  EXPECT_TRUE(Vector3::Equal(box.max, {12, 6, 0})); // the arm moved by both nodes
}

TEST(EscenaTest, MergeStopsAtARootThatAlreadyHasAnObject) {
  MergeScene m;
  // The camera occupies the object slot where the merged mesh would go, so the merge must leave
  // all four nodes and their meshes as they were.
  m.root->SetObj3D(new Camara);
  m.scene->MergeNodes(true, nullptr);
  EXPECT_EQ(m.scene->CountNodes(), 4); // not even the hidden empty node goes
  EXPECT_EQ(m.body->clase_obj3D(), CLASE_OBJ3D_MALLATRI);
  m.scene->Command(ESC_MERGE_NODES, 0, 0, 0, 0); // no target asked: nothing
  EXPECT_EQ(m.scene->CountNodes(), 4);
}

TEST(EscenaTest, EmptyHiddenNodesGoFromTheLeavesUp) {
  SceneRef scene;
  Nodo3D* root = AddNode(scene.get(), "root");
  Nodo3D* a = AddNode(scene.get(), "a", root);
  AddNode(scene.get(), "b", a)->flags = NODO_HIDDEN;
  a->flags = NODO_HIDDEN;
  Nodo3D* kept = AddNode(scene.get(), "kept", root, MakeTriangleRow(1, nullptr));
  kept->flags = NODO_HIDDEN;
  // Node b is an empty leaf and goes first, which turns a into an empty leaf that can go too. A
  // single pass from the root down would find a still holding a child. The hidden node with a mesh
  // must survive, which leaves two nodes.
  scene->DeleteEmptyNodes(CLASE_OBJ3D_NOVALIDA, false, true);
  EXPECT_EQ(scene->CountNodes(), 2);
  EXPECT_EQ(scene->FindNode("a"), nullptr);
  EXPECT_EQ(root->Refs, 3); // the first-node link, kept's link back and kept's parent reference
}

void DeleteHiddenBone() {
  SceneRef scene;
  Nodo3D* root = AddNode(scene.get(), "root");
  // A bone can be hidden and empty yet still be needed by a skeleton, so the clean-up ends the
  // process instead of deleting it.
  AddNode(scene.get(), "Bip01 L Finger", root)->flags = NODO_HIDDEN | NODO_BONE;
  scene->DeleteEmptyNodes(CLASE_OBJ3D_NOVALIDA, false, true);
}

TEST(EscenaDeathTest, AHiddenLeafBoneStopsTheCleanUp) {
  EXPECT_EXIT(DeleteHiddenBone(), ::testing::ExitedWithCode(255), "Hidden bone: Bip01 L Finger");
}

TEST(EscenaTest, ScalingMovesNodesAndMeshesAndLogsOnlyARealScale) {
  EngineDebug debug;
  LogCapture log;
  MergeScene m;
  // A scale of one must stay silent, so this check comes before the real scale, as the log keeps
  // collecting lines.
  m.scene->ApplyScale({1, 1, 1});
  EXPECT_FALSE(log.Contains("SCENE SCALE"));
  m.scene->ApplyScale({2, 3, 1});
  EXPECT_TRUE(log.Contains("SCENE SCALE: 2.000000 3.000000 1.000000"));
  // Both the offsets between nodes and the vertices inside the meshes are scaled: the arm's y goes
  // from 5 to 15 and its vertex from 1 to 3. Scaling just one of them would pull the model apart.
  EXPECT_TRUE(Vector3::Equal(m.arm->pos, {0, 15, 0}));
  EXPECT_TRUE(Vector3::Equal(obj3D_cast<MallaTri>(m.arm->obj3D)->GetVertex(1), {0, 3, 0}));
}

TEST(EscenaTest, BoxesCoverEveryNodeInTheRestPose) {
  EngineDebug debug;
  LogCapture log;
  MergeScene m;
  BoundingBox outer{{-100, 0, 0}, {0, 0, 0}};
  // With false the given box is kept and extended, so its min stays at -100 while max grows to the
  // meshes' (12, 6, 0). With true the old contents are dropped and min becomes (10, 0, 0).
  m.scene->CalcBBox(&outer, false); // widened
  EXPECT_TRUE(Vector3::Equal(outer.min, {-100, 0, 0}));
  EXPECT_TRUE(Vector3::Equal(outer.max, {12, 6, 0}));
  m.scene->CalcBBox(&outer, true); // replaced
  EXPECT_TRUE(Vector3::Equal(outer.min, {10, 0, 0}));

  SceneRef animOnly;
  // A scene that holds just an animation has no geometry by design, so it yields a zero box
  // without an error. The empty scene below has neither, and is reported by name even though no
  // box is passed in.
  animOnly->animM3D = new AnimM3D;
  animOnly->CalcBBox(&outer, true);
  EXPECT_TRUE(Vector3::Equal(outer.max, {0, 0, 0}));
  EXPECT_FALSE(log.Contains("Invalid BBox"));
  SceneRef empty;
  empty->Nombre.Set("empty.m3d");
  empty->CalcBBox(nullptr, true);
  EXPECT_TRUE(log.Contains("ERROR: CEscena: Invalid BBox: empty.m3d"));
}

TEST(EscenaTest, CommandsConvertAndSetCameraClipping) {
  MergeScene m;
  Nodo3D* cam = AddNode(m.scene.get(), "cam", nullptr, new Camara);
  // The result counts the converted meshes, body and arm; the camera and the two empty nodes do
  // not add to it.
  EXPECT_EQ(m.scene->Command(ESC_TO_D3D, 0, 0, 0, 0), 2);
  MallaD3D* body = obj3D_cast<MallaD3D>(m.body->obj3D);
  EXPECT_NE(body->vert_orig, nullptr);   // 0x2
  EXPECT_NE(body->pSegmentos, nullptr);  // 0x10
  EXPECT_EQ(body->Vert.obt_frmt(), VERT_TEX1);

  // Only the far distance is given here, and the near plane still reads 1 afterwards.
  m.scene->Command(ESC_CAMERA_CLIP, 0, ToBits(500.0f), 0, 0);
  EXPECT_EQ(obj3D_cast<Camara>(cam->obj3D)->nearClip, 1.0f);
  EXPECT_EQ(obj3D_cast<Camara>(cam->obj3D)->farClip, 500.0f);

  SceneRef weld;
  // Zero counts as a threshold as well. The scene above keeps its default and gets plain VERT_TEX1
  // vertices, whereas this one gets the format with a blend weight.
  weld->UmbralUnirVert = 0.0f; // a weld threshold asks for blend-weight option 2
  Nodo3D* n = AddNode(weld.get(), "n", nullptr, MakeTriangleRow(1, nullptr));
  weld->Command(ESC_TO_D3D, 0, 0, 0, 0);
  EXPECT_EQ(obj3D_cast<MallaD3D>(n->obj3D)->Vert.obt_frmt(), VERT_TEX1_B1);
}

class EscenaBlockTest : public BlockFileTest {
protected:
  void TearDown() override {
    EXPECT_EQ(ListaMat.Count(), materials_); // scenes take their materials out again
    BlockFileTest::TearDown();
  }
  // The shared materials that earlier users keep.
  const int materials_ = ListaMat.Count();

  // A material of the scene's table (the scene's materials are kept in the
  // engine's list of materials).
  static CMaterial* AddMaterial(CEscena* scene, const char* name, bool shareable = false) {
    // The material goes into both the global list and the scene's table, which grows by one
    // pointer per call. Table order matters, since the round-trip test addresses materials by
    // index.
    CMaterial* m = new CMaterial;
    m->Nombre.Set(name);
    m->SetMapFile(MAPA_TEXTURA, name);
    if (!shareable) m->params.atrib = MAT_NOT_SHAREABLE;
    ListaMat.Append(m);
    TablaMaterial& t = scene->TabMaterial;
    t.p = static_cast<CMaterial**>(MemRealloc(t.p, sizeof(CMaterial*) * (t.n + 1)));
    t.p[t.n++] = m;
    return m;
  }

  // A scene of every storable kind of node.
  void Fill(CEscena* scene) {
    scene->MainLOD.Set("models/main.m3d");
    scene->rootNodeName.Set("_raiz_escena");
    scene->FileINI = new CArchINI;
    scene->FileINI->AddLine("[Model]", -1);
    scene->FileINI->AddLine("CastShadows = NO", -1);
    scene->ambient = {20, 30, 40, 0, 0.5f};
    scene->UmbralUnirVert = 0.01f;
    // The root is added first because parents are looked up among nodes already read. Together
    // with body, cam and the nameless node this makes the four nodes the round-trip test expects.
    Nodo3D* root = AddNode(scene, "_raiz_escena");
    root->flags = NODO_ROOT;
    root->iNodeTab = 0;
    CMaterial* skin = AddMaterial(scene, "skin.tga");
    CMaterial* eyes = AddMaterial(scene, "eyes.tga");
    MallaTri* tetra = MakeTetrahedron(skin);
    // Moving one triangle to a second material splits the mesh into two groups, so the chain of
    // groups is stored and read as well.
    tetra->SetTriMaterial(2, eyes);
    Nodo3D* body = AddNode(scene, "body", root, tetra);
    body->iObjeto = 3;
    // A unit quaternion: 0.6 squared plus 0.8 squared is 1.
    body->rot = {0, 0.6f, 0, 0.8f};
    body->UserProp = new CArchINI;
    body->UserProp->AddLine("[Animation]", -1);
    body->UserProp->AddLine("slerp = 2", -1);
    body->ConvertToD3D(MD3D_VERT_ORIG | MD3D_SHADOW);
    Nodo3D* cam = AddNode(scene, "cam", body, new Camara);
    obj3D_cast<Camara>(cam->obj3D)->SetNode(cam);
    obj3D_cast<Camara>(cam->obj3D)->fov = 1.25f;
    AddNode(scene, nullptr, root); // a node without a name
  }
  std::string Write(CEscena* scene, const char* name) {
    return WriteFile(name, [&](CArchIO* f) { scene->Save(f, false); });
  }
  bool Read(CEscena* scene, const char* name) {
    CArchIO in(name, "rb");
    // A wrong block id must come back as a failed read here; the damage tests need the process to
    // survive so they can inspect the fault text.
    in.idMismatchFatal = false;
    block_read_clear();
    return scene->Read(&in, false);
  }
};

TEST_F(EscenaBlockTest, ScenesRoundTripByteForByte) {
  SceneRef scene;
  Fill(scene.get());
  const std::string first = Write(scene.get(), "s.blk");
  SceneRef back;
  ASSERT_TRUE(Read(back.get(), "s.blk")) << FaultText();
  EXPECT_EQ(back->CountNodes(), 4);
  Nodo3D* body = back->FindNode("body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->padre, back->primero);
  EXPECT_EQ(body->iObjeto, 3);
  EXPECT_EQ(body->rot.y, 0.6f);
  EXPECT_EQ(body->UserProp->ReadInt("Animation", "slerp", 0), 2);
  MallaD3D* mesh = obj3D_cast<MallaD3D>(body->obj3D);
  EXPECT_EQ(mesh->nSegmentos, 7);
  ASSERT_EQ(back->TabMaterial.n, 2);
  EXPECT_STREQ(back->TabMaterial.p[1]->Nombre.Get(), "eyes.tga");
  // "eyes.tga" sorts before "skin.tga", so the first group uses table entry 1 even though skin was
  // added first.
  EXPECT_EQ(mesh->Material, back->TabMaterial.p[1]); // the groups sort by texture name
  EXPECT_EQ(mesh->sig->Material, back->TabMaterial.p[0]);
  // Both scenes are alive and their materials are not shared, so each contributes two entries.
  EXPECT_EQ(ListaMat.Count(), materials_ + 4);
  EXPECT_EQ(obj3D_cast<Camara>(back->FindNode("cam")->obj3D)->fov, 1.25f);
  EXPECT_EQ(back->primero->sig->sig->sig->Nombre.Get(), nullptr);
  EXPECT_FLOAT_EQ(back->ambient.intensity, 0.5f);
  EXPECT_STREQ(back->MainLOD.Get(), "models/main.m3d");
  // Writing the loaded scene again and comparing the bytes also covers stored fields that have no
  // check of their own above.
  EXPECT_EQ(Write(back.get(), "t.blk"), first);
}

TEST_F(EscenaBlockTest, SceneMaterialsMustNotBeShareable) {
  SceneRef scene;
  AddMaterial(scene.get(), "shared.tga", true);
  Write(scene.get(), "s.blk");
  SceneRef back;
  EXPECT_FALSE(Read(back.get(), "s.blk"));
  EXPECT_EQ(FaultText(), "TabMaterial[i]->IsShareable() == false");
}

TEST_F(EscenaBlockTest, ParentsMustComeFirstInTheBlock) {
  SceneRef scene;
  Nodo3D* child = AddNode(scene.get(), "child");
  Nodo3D* parent = AddNode(scene.get(), "parent");
  child->SetParent(parent);
  Write(scene.get(), "s.blk");
  SceneRef back;
  ASSERT_TRUE(Read(back.get(), "s.blk"));
  // When the child was read its parent did not exist yet, so the link is lost, yet the read itself
  // succeeds. Code that builds scenes must add parents before their children.
  EXPECT_EQ(back->FindNode("child")->padre, nullptr);
}

TEST_F(EscenaBlockTest, DamagedScenesStopAtTheirCheck) {
  SceneRef scene;
  Fill(scene.get());
  const std::string good = Write(scene.get(), "s.blk");
  // The class id of the camera node, found after its name and parent.
  const size_t camName = good.find("cam");
  // Skips "cam" with its terminator (4 bytes), 4 more, "body" with its terminator (5), then 47
  // four-byte values and two more. The assertion below stops the test if the node layout changes,
  // before the patches hit the wrong bytes.
  const size_t camClass = camName + 4 + 4 + 5 + 47 * 4 + 4 + 4;
  ASSERT_EQ(good.substr(camClass + 4, 3), "CAM");
  auto patched = [&](size_t at, uint32_t value) { return Patched(good, at, value); };
  // The first number of a block follows its eight header bytes, hence offset 8 for the scene and
  // camClass + 12 for the camera, whose class id takes four bytes more. The root's name is also
  // stored as rootNodeName, so the search from byte 40 decides which occurrence locates the node
  // count.
  ExpectFaults({{"version", patched(8, 3), "f->lee_int() == 1"},
                {"flare", patched(camClass, CLASE_OBJ3D_FLARE), "0"},
                {"unknown class", patched(camClass, 0x12345678), "0"},
                {"particles without their section", patched(camClass, CLASE_OBJ3D_SISTPART),
                 "nodo->UserProp->FindSection( \"Particles\" )"},
                {"camera block", patched(camClass + 12, 9), "f->lee_int() == 1"},
                {"node count past the end", patched(good.find("_raiz_escena", 40) - 4 - 20 - 4, 1000),
                 "leer( &dato, sizeof(dato) ) == 0"},
                {"cut short", good.substr(0, good.size() / 2), "CArchIO: block size mismatch: SCN"},
                {"material id", std::string(good).replace(good.find("MAT"), 3, "TAM"), "CArchIO: block id mismatch: MAT"},
                {"map id", std::string(good).replace(good.find("MAP"), 3, "PAM"), "CArchIO: damaged block: MAT"}},
               [](CArchIO* in) {
                 // Each damaged file gets a new scene, so nothing half-read carries over into the
                 // next case, and its destruction must also release the materials read before the
                 // fault.
                 SceneRef back;
                 return back->Read(in, false);
               });
}

// Run in the test's working folder, with its file layer open.
void LoadFlareScene(const std::string& bytes) {
  WriteWholeFile("flare.blk", bytes);
  SceneRef scene;
  CArchIO in("flare.blk", "rb");
  // Load ends the process on a fault, whereas Read in the tests above returns false for the same
  // wrong class id. That is why this function is run only inside a death test.
  scene->Load(&in, false);
}

TEST_F(EscenaBlockTest, TheEngineStopsOnADamagedSceneOfItsOwn) {
  SceneRef scene;
  AddNode(scene.get(), "flare", nullptr, new Camara);
  obj3D_cast<Camara>(scene->primero->obj3D)->SetNode(scene->primero);
  std::string bytes = Write(scene.get(), "s.blk");
  const unsigned flare = CLASE_OBJ3D_FLARE;
  // The class id is the four bytes just before the camera block's own id, the same layout that the
  // damage test asserts.
  const size_t at = bytes.find("CAM") - 4;
  std::memcpy(&bytes[at], &flare, 4);
  EXPECT_EXIT(LoadFlareScene(bytes), ::testing::ExitedWithCode(255), "Expression: 0");
}

} // namespace
