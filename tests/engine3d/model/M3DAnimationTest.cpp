/*
 * Writes M3D animation files as text, reads them against a model and samples the result.
 * AnimNodeSpec holds a node's values, Table and AnimFile turn them into the file's text, and Anim
 * reads that text while lee_M3D_Estatica points at the model whose nodes it animates. The model
 * must therefore be read first, and the global is cleared after each reading. Tracks are then
 * looked up by the model's object numbers and sampled by the file's own frame numbers, which start
 * at 10 in the generated files.
 */
#include "M3DFixture.h"

#include "game/engine3d/anim/AnimM3D.h"
#include "game/engine3d/anim/AnimVert.h"
#include "game/engine3d/model/AnimGrupo.h"
#include "game/engine3d/model/M3DCache.h"
#include "game/engine3d/scene/NodeFX.h"

#include <memory>

namespace {

// A table of per-frame values: one run when all are equal.
std::string Table(const char* name, const std::vector<float>& v) {
  // A constant table is written as a negative count and one value, so four ones become -4 and a
  // single 1, while 0 1 2 3 is written as 4 followed by all four values. The list must not be
  // empty, since its first value is read in any case.
  std::string s = std::string("Animacion: ") + name + "\nTabla: 1\n";
  bool same = true;
  for (float x : v) same &= x == v[0];
  if (same) return s + "-" + std::to_string(v.size()) + " " + m3d::F(v[0]) + "\n";
  s += std::to_string(v.size());
  for (float x : v) {
    s += ' ';
    s += m3d::F(x);
  }
  return s + "\n";
}

std::vector<float> Same(float v, int n = 4) { return std::vector<float>(static_cast<size_t>(n), v); }

// The value lists default to four frames, and AnimFile does not stretch them when it is given
// another frame count. A node with `eva` text is written as geometry, one without as a dummy.
struct AnimNodeSpec {
  std::string name;
  std::string parent = "_raiz_escena";
  std::vector<float> x = Same(0), y = Same(0), z = Same(0); // engine axes
  std::vector<float> vis = Same(1);
  std::string eva;                                          // "DefMalla: si" and what follows
};

// An animation file of four frames (10 to 13) for nodes of a model.
std::string AnimFile(const std::vector<AnimNodeSpec>& nodes, int frames = 4) {
  // The first frame is 10, so the last is 9 + frames: four frames run from 10 to 13.
  std::string s = "[M3D,TXT,ETIQ:si]\nFormato: M3D\nVersion: 14\nGenerado: test\nFecha: today\nHora: now\n"
                  "Escena: test.max\nEstatica: no\nAnimacion: si\nPrimer_frame: 10\nUltimo_frame: " +
                  std::to_string(9 + frames) + "\nFrames_por_segundo: 30\nNum_objetos: " + std::to_string(nodes.size()) + "\n";
  for (const char* t : {"LuzR", "LuzG", "LuzB"}) s += Table(t, Same(0, frames));
  s += "MapaEntorno: no\n";
  for (const char* t : {"LuzR", "LuzG", "LuzB"}) s += Table(t, Same(0, frames));
  s += "Materiales: 0\n";
  for (const AnimNodeSpec& n : nodes) {
    s += "Objeto: \"" + n.name + "\"\nPadre: \"" + n.parent +
         "\"\nExportado: si\nGrupo: no\nSeleccionado: no\nOculto: no\nHeredarVisible: si\nCastShadows: si\n"
         "RcvShadows: si\nRenderable: si\nBoxMode: no\nUserPropBufferLines: 0\nTipo: " +
         std::string(n.eva.empty() ? "Dummy" : "Geometria") + "\n";
    // The format takes each node's transform tables twice, and both sets are written with the same
    // values.
    for (int set = 0; set < 2; ++set) {
      // The file's Y and Z are the engine's Z and Y, so the two are swapped here and the specs can
      // be given in engine axes.
      s += Table("PosX", n.x) + Table("PosY", n.z) + Table("PosZ", n.y) + Table("Sgn", Same(1, frames));
      for (const char* t : {"QRotX", "QRotY"}) s += Table(t, Same(0, frames));
      s += Table("QRotZ", Same(1, frames)) + Table("QRotA", Same(0, frames));
      for (const char* t : {"URotX", "URotY"}) s += Table(t, Same(0, frames));
      s += Table("URotZ", Same(1, frames)) + Table("URotA", Same(0, frames));
      for (const char* t : {"EscX", "EscY", "EscZ"}) s += Table(t, Same(1, frames));
    }
    s += Table("NodoVis", n.vis);
    s += n.eva.empty() ? "DefMalla: no\n" : n.eva;
  }
  return s + "Fin\n";
}

class M3DAnimationTest : public M3DTest {
protected:
  // A model: DC_Root with an arm one unit along x and a triangle "Face".
  CEscena* Model() {
    m3d::FileSpec f;
    f.materials.push_back(m3d::Material({}, 0));
    m3d::NodeSpec root{"DC_Root"}, arm{"Arm", "DC_Root"}, face{"Face"};
    arm.pos = "1 0 0";
    face.type = "Geometria";
    face.object = m3d::Mesh({});
    for (const auto& n : {root, arm, face}) f.nodes.push_back(m3d::Node(n));
    // Node optimisation is switched off while the model is read, so the plain nodes stay and the
    // animation can find them by name.
    ScopedGVar keepNodes(gvOptimizeNodes, 0);
    return Read(m3d::File(f), "hero.m3d", "DC_Root");
  }
  CEscena* Anim(CEscena* model, const std::string& text, const char* name) {
    // The reader takes the model from this global. It is set back to null even when the reading
    // fails, so that the next file is not read against this model.
    lee_M3D_Estatica = model;
    CEscena* a = Read(text, name);
    lee_M3D_Estatica = nullptr;
    return a;
  }
  static Vector3 PosAt(const CEscena* model, const CEscena* anim, const char* node, int frame) {
    // The track is found through the object number of the model's node. If there is none, the
    // position stays at -99, a value no test animates to, which tells a missing track from one at
    // the origin.
    const AnimNodo* a = anim->animM3D->GetNodeForObject(const_cast<CEscena*>(model)->FindNode(node)->iObjeto);
    Vector3 p{-99, -99, -99};
    Quaternion q;
    if (a) a->SamplePosRot(&p, &q, frame, 0.0f);
    return p;
  }
};

} // namespace

TEST_F(M3DAnimationTest, AnimationFilesDriveTheModelsNodesRelativeToTheirParents) {
  CEscena* model = Model();
  ASSERT_TRUE(model) << error_;
  AnimNodeSpec root{"DC_Root"}, arm{"Arm", "DC_Root"}, ghost{"Ghost"};
  // The file's positions are not relative to the parent: at frame 13 the root is at 3 and the arm
  // at 4, so the arm's own track must give 4 - 3 = 1 there, the same as in every other frame.
  root.x = {0, 1, 2, 3};
  arm.x = {1, 2, 3, 4};
  arm.y = {0, 0, 0, 0.5f};
  // No node of the model has this name. The reading must succeed all the same, because the other
  // two nodes match.
  ghost.vis = Same(0);
  CEscena* walk = Anim(model, AnimFile({root, arm, ghost}), "walk.m3d");
  ASSERT_TRUE(walk) << error_;
  EXPECT_FALSE(walk->primero); // only the animation is kept
  const AnimM3D& set = *walk->animM3D;
  EXPECT_EQ(set.fps, 30.0f);
  EXPECT_EQ(set.primerFrame, 10);
  EXPECT_EQ(set.numFrames, 4);
  EXPECT_NEAR(PosAt(model, walk, "DC_Root", 12).x, 2.0f, 1e-5f);
  const Vector3 a = PosAt(model, walk, "Arm", 13);
  EXPECT_NEAR(a.x, 1.0f, 1e-5f);
  EXPECT_NEAR(a.y, 0.5f, 1e-5f);
  EXPECT_EQ(PosAt(model, walk, "Face", 10).x, -99.0f); // not in the animation

  // The cache written beside the file gives the same animation back.
  CEscena* cached = Load_CM3("walk.m3d");
  ASSERT_TRUE(cached);
  Keep(cached);
  ASSERT_TRUE(cached->animM3D);
  EXPECT_NEAR(PosAt(model, cached, "Arm", 13).y, 0.5f, 1e-5f);
  EXPECT_NEAR(PosAt(model, cached, "DC_Root", 11).x, 1.0f, 1e-5f);
}

TEST_F(M3DAnimationTest, MorphFilesGiveTheMeshAVertexAnimation) {
  CEscena* model = Model();
  ASSERT_TRUE(model) << error_;
  AnimNodeSpec face{"Face"};
  face.eva = "DefMalla: si\n" + m3d::Transform("local_a_pivote") + "NumVerts: 3\n";
  // Only vertex 1 gets changing values; the other two stay at zero throughout. That is why a
  // single vertex is expected in the animation below, and why it is asked for as number 1.
  for (int v = 0; v < 3; ++v) {
    face.eva += "Vertice: " + std::to_string(v) + "\n" + Table("EVA_X", {0, 0, 0, 0}) +
                Table("EVA_Y", v == 1 ? std::vector<float>{0, 1, 2, 4} : Same(0)) + Table("EVA_Z", Same(0));
  }
  CEscena* smile = Anim(model, AnimFile({face}), "smile_morph.m3d");
  ASSERT_TRUE(smile) << error_;
  EXPECT_EQ(smile->animM3D->AnimMorph, 1);
  const AnimNodo* a = smile->animM3D->GetNodeForObject(model->FindNode("Face")->iObjeto);
  ASSERT_TRUE(a && a->EVA);
  EXPECT_EQ(a->obtFlags(), ANIM_VERT);
  EXPECT_EQ(a->EVA->num_verts(), 1);
  const AnimVertEntry* moving = a->EVA->GetVertex(1);
  ASSERT_TRUE(moving->Tr2);
  Vector3 v{0, 0, 0};
  // The offset is added to `v`, which therefore starts at zero. The last of the four keys is 4.
  moving->AddOffset(3, 3, 0, v);
  EXPECT_NEAR(v.z, 4.0f, 1e-5f); // the file's Y is the engine's Z

  // A vertex count other than the mesh's is refused.
  face.eva = "DefMalla: si\n" + m3d::Transform("local_a_pivote") + "NumVerts: 5\n";
  EXPECT_FALSE(Anim(model, AnimFile({face}), "bad_morph.m3d"));
  EXPECT_NE(std::string(error_).find("NumVerts"), std::string::npos);
}

// Visibility keys are fractions of 255: one far outside 0..1 is held at its
// end.
TEST_F(M3DAnimationTest, VisibilityKeysOutsideTheirRangeAreHeldAtItsEnds) {
  CEscena* model = Model();
  ASSERT_TRUE(model) << error_;
  AnimNodeSpec root{"DC_Root"};
  root.vis = {1e10f, -3e9f, 0.5f, 1.0f};
  CEscena* fade = Anim(model, AnimFile({root}), "fade.m3d");
  ASSERT_TRUE(fade) << error_;
  const AnimNodo* a = fade->animM3D->GetNodeForObject(model->FindNode("DC_Root")->iObjeto);
  ASSERT_TRUE(a);
  // 1e10 is held at 1 and gives 255, and -3e9 is held at 0. Within the range 0.5 * 255 = 127.5 is
  // rounded up to 128.
  const unsigned char expected[] = {255, 0, 128, 255};
  for (int i = 0; i < 4; ++i) {
    // 77 is none of the expected values, so a sample that was never written would be noticed.
    unsigned char v = 77;
    ASSERT_TRUE(a->SampleVisible(&v, 10 + i, 0.0f)) << i;
    EXPECT_EQ(v, expected[i]) << "frame " << i;
  }
}

TEST_F(M3DAnimationTest, DamagedAnimationFilesAreRefused) {
  CEscena* model = Model();
  ASSERT_TRUE(model) << error_;
  AnimNodeSpec root{"DC_Root"};
  // NaN equals nothing, not even itself, so Table cannot take this list for a constant one and
  // writes all four values out.
  root.x = {0, 1, std::nanf(""), 3};
  EXPECT_FALSE(Anim(model, AnimFile({root}), "nan.m3d"));
  AnimNodeSpec bad{"DC_Root"};
  std::string text = AnimFile({bad});
  // Only the first PosY label is changed, and to one of the same length, so a single wrong label
  // has to be enough for a refusal.
  text.replace(text.find("Animacion: PosY"), 15, "Animacion: PosQ");
  EXPECT_FALSE(Anim(model, text, "label.m3d"));
  EXPECT_FALSE(Anim(model, AnimFile({root}, 70000), "long.m3d"));
  // Its one node is none of the model's: there is no animation to keep.
  EXPECT_FALSE(Anim(model, AnimFile({AnimNodeSpec{"Ghost"}}), "idle.m3d"));
  EXPECT_NE(std::string(error_).find("sin nodos animados"), std::string::npos);
  // No rate, no times: a still rate is refused with the reader's error.
  text = AnimFile({bad});
  text.replace(text.find("Frames_por_segundo: 30"), 22, "Frames_por_segundo: 0");
  EXPECT_FALSE(Anim(model, text, "still.m3d"));
  EXPECT_NE(std::string(error_).find("Frames_por_segundo"), std::string::npos);
}

TEST_F(M3DAnimationTest, SampleAnimationsAndEffectsRead) {
  CopySample("Models");
  CEscena* hero = ReadFile("Models/Chars/Sample/SampleChar.M3D");
  ASSERT_TRUE(hero) << error_;
  // The character is read with no model set. It then becomes the model for its own walk, just as
  // the blob does for its morph further down.
  lee_M3D_Estatica = hero;
  CEscena* walk = ReadFile("Models/Chars/Sample/SampleChar_walk.M3D");
  lee_M3D_Estatica = nullptr;
  ASSERT_TRUE(walk) << error_;
  // The root walks forward 6 units a frame; the thighs swing in turn.
  EXPECT_NEAR(PosAt(hero, walk, "DC_Root", 5).z - PosAt(hero, walk, "DC_Root", 4).z, 6.0f, 1e-3f);
  const AnimNodo* thigh = walk->animM3D->GetNodeForObject(hero->FindNode("Bip_LThigh")->iObjeto);
  ASSERT_TRUE(thigh);
  Vector3 p;
  Quaternion q0, q4;
  // The thigh is compared with itself at frames 0 and 4, since a swing shows as a change in its
  // rotation and not in its position.
  ASSERT_TRUE(thigh->SamplePosRot(&p, &q0, 0, 0) && thigh->SamplePosRot(&p, &q4, 4, 0));
  EXPECT_GT(std::fabs(q4.x - q0.x), 0.1f);

  CEscena* blob = ReadFile("Models/Misc/Blob.M3D");
  ASSERT_TRUE(blob) << error_;
  lee_M3D_Estatica = blob;
  CEscena* morph = ReadFile("Models/Misc/Blob_morph.M3D");
  lee_M3D_Estatica = nullptr;
  ASSERT_TRUE(morph) << error_;
  EXPECT_EQ(morph->animM3D->AnimMorph, 1);
  // The entry returned is the caller's to free, and the unique_ptr does so even if a check below
  // ends the test early.
  std::unique_ptr<AnimGrupoEntry> e(anim_entry_create(blob, morph, "Blob_morph"));
  ASSERT_TRUE(e->morphData);
  EXPECT_EQ(find_morph_tag(e->morphData, "Squash"), 3);
  EXPECT_EQ(e->morphData[1].Chance, 80);

  CEscena* fx = ReadFile("Models/Misc/NodeFX.M3D");
  ASSERT_TRUE(fx) << error_;
  // The counts are indexed by Kind(), so the array has one place for each kind from 0 to 2. Nodes
  // without an effect have a null nodeFX and are passed over.
  int kinds[3] = {};
  for (Nodo3D* n = fx->primero; n; n = n->sig)
    if (n->nodeFX) ++kinds[n->nodeFX->Kind()];
  EXPECT_EQ(kinds[NodeFX::kWheel], 5);
  EXPECT_EQ(kinds[NodeFX::kSpring], 3);
}
