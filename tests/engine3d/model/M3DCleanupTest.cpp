// Node clean-up after reading an M3D file, node-table numbers, animation
// masks and the links of a lower-detail model.
#include "M3DFixture.h"

#include "game/engine3d/scene/MallaD3D.h"
#include "support/Numbered.h"

namespace {

using namespace m3d;

class M3DCleanupTest : public M3DTest {
protected:
  // Reads a file made of just these nodes. With a null root no root node is asked for, though a
  // node's user properties can still choose one.
  CEscena* ReadNodes(const std::vector<std::string>& nodes, const char* name = "model.m3d", const char* root = nullptr) {
    FileSpec f;
    f.nodes = nodes;
    return Read(File(f), name, root);
  }
  static std::string MeshNode(const std::string& name, const std::string& parent = "_raiz_escena",
                              const std::string& pos = "0 0 0") {
    return Node({.name = name, .parent = parent, .type = "Geometria", .pos = pos, .object = Mesh({})});
  }
  // Neither a type nor an object is given, so the node carries no geometry and the clean-up may
  // hide it unless its name protects it.
  static std::string Dummy(const std::string& name, const std::string& parent = "_raiz_escena") {
    return Node({.name = name, .parent = parent});
  }
  ScopedGVar<GVarInt, int> debug_{gvDebug, 3};
  ScopedGVar<GVarInt, int> engineDebug_{gvEngineDebugLevel, 2};
  LogLines log_;
};

TEST_F(M3DCleanupTest, DummyChainIsHiddenFromTheLeafUp) {
  // Only C is a leaf at first. Hiding it makes B a leaf, and hiding B does the same for A, so the
  // chain goes in three steps, which the log numbers as no suffix, __1 and __2. The mesh stays, as
  // it has something to draw.
  CEscena* scene = ReadNodes({Dummy("A"), Dummy("B", "A"), Dummy("C", "B"), MeshNode("Keep")});
  ASSERT_NE(scene, nullptr) << error_;
  EXPECT_EQ(LogLines::Count("NODO_NO_TRANS -> hidden: C"), 1);
  EXPECT_EQ(LogLines::Count("NODO_NO_TRANS__1 -> hidden: B"), 1);
  EXPECT_EQ(LogLines::Count("NODO_NO_TRANS__2 -> hidden: A"), 1);
  EXPECT_EQ(scene->CountNodes(), 2); // the scene root and the mesh
}

TEST_F(M3DCleanupTest, NamedDummiesStayVisible) {
  // Near misses stand beside the names that are kept. The dm_ prefix matches in lower case but
  // NAVEBERTO does not, and D_Cam-1 is kept while D_Camera is not, so starting with D_Cam is not
  // enough.
  const struct {
    const char* name;
    bool kept;
  } cases[] = {{"dm_thing", true}, {"DR_a", true},  {"DC_b", true},      {"DF_c", true},  {"D_Cam-1", true},
               {"Actor_x", true},  {"Traffic_y", true}, {"NAVEBERTO", true}, {"naveberto", false}, {"thing", false},
               {"D_Camera", false}};
  for (const auto& c : cases) {
    CEscena* scene = ReadNodes({Dummy(c.name), MeshNode("Keep")});
    ASSERT_NE(scene, nullptr) << error_;
    Nodo3D* n = scene->FindNode(c.name);
    EXPECT_EQ(n != nullptr, c.kept) << c.name;
    if (n) {
      EXPECT_FALSE(n->HasFlag(NODO_HIDDEN)) << c.name;
      EXPECT_TRUE(n->HasFlag(NODO_NO_TRANS | NODO_NO_TABNODOR | NODO_NO_RENDER)) << c.name;
    }
  }
}

TEST_F(M3DCleanupTest, NameTagsPassDownToChildren) {
  // The tags are part of the node's name, so parents and lookups must spell them in full. Part
  // cancels the collide flag it would inherit but still takes no_sector from Wall; Other has no
  // tags and inherits.
  CEscena* scene = ReadNodes({MeshNode("Wall(+collide)(+no_sector)"), MeshNode("Part(-collide)", "Wall(+collide)(+no_sector)"),
                              MeshNode("Other", "Wall(+collide)(+no_sector)"), MeshNode("Lamp(+ilum_dinam)")});
  ASSERT_NE(scene, nullptr) << error_;
  EXPECT_TRUE(scene->FindNode("Wall(+collide)(+no_sector)")->HasFlag(NODO_COLLIDE | NODO_NO_SECTOR));
  EXPECT_FALSE(scene->FindNode("Part(-collide)")->HasFlag(NODO_COLLIDE));
  EXPECT_TRUE(scene->FindNode("Part(-collide)")->HasFlag(NODO_NO_SECTOR));
  EXPECT_TRUE(scene->FindNode("Other")->HasFlag(NODO_COLLIDE));
  EXPECT_TRUE(scene->FindNode("Lamp(+ilum_dinam)")->HasFlag(NODO_RT_LIGHTING));
}

TEST_F(M3DCleanupTest, OptimizeNodesSwitchesThePasses) {
  // Values 3 and 7 run both passes, 0 and 2 run neither: 2 without bit 1 changes nothing. When the
  // hand collapses, the mesh moves into Bip_Hand itself and the HandMesh node disappears.
  const struct {
    int optimize;
    bool dummyKept, collapsed;
  } cases[] = {{0, true, false}, {2, true, false}, {3, false, true}, {7, false, true}};
  for (const auto& c : cases) {
    ScopedGVar<GVarInt, int> optimize(gvOptimizeNodes, c.optimize);
    CEscena* scene = ReadNodes({Dummy("thing"), Node({.name = "Bip_Hand", .renderable = false}),
                                MeshNode("HandMesh", "Bip_Hand", "0 0 1")});
    ASSERT_NE(scene, nullptr) << error_;
    EXPECT_EQ(scene->FindNode("thing") != nullptr, c.dummyKept) << c.optimize;
    Nodo3D* hand = scene->FindNode("Bip_Hand");
    EXPECT_EQ(hand->clase_obj3D() == CLASE_OBJ3D_MALLATRI, c.collapsed) << c.optimize;
    EXPECT_EQ(scene->FindNode("HandMesh") == nullptr, c.collapsed) << c.optimize;
  }
  // The log covers the whole loop, so 2 is one line for optimize 3 and one for 7.
  EXPECT_EQ(LogLines::Count("BIP: Colapsed node: Bip_Hand -> HandMesh"), 2);
}

TEST_F(M3DCleanupTest, VisibleNodesClimbPastHiddenSingleParents) {
  CEscena* scene = ReadNodes({Node({.name = "Hidden1", .hidden = true}), MeshNode("Visible", "Hidden1", "0 0 5")});
  ASSERT_NE(scene, nullptr) << error_;
  Nodo3D* visible = scene->FindNode("Visible");
  EXPECT_STREQ(visible->padre->Name(), "_raiz_escena");
  // The file's Z becomes the engine's Y, so "0 0 5" is read as y = 5. The node must stay at that
  // height when its hidden parent is removed and the scene root takes over.
  EXPECT_EQ(visible->pos.y, 5);
  EXPECT_EQ(scene->FindNode("Hidden1"), nullptr);
  EXPECT_EQ(LogLines::Count("HIERARCHY__: New parent for node: Visible [new: _raiz_escena] [prev: Hidden1]"), 1);
}

TEST_F(M3DCleanupTest, PositionsBecomeParentRelative) {
  // The file gives both positions in scene space. The child less its parent is (4-1, 6-2, 8-3) =
  // (3, 4, 5), and swapping Y and Z makes it (3, 5, 4).
  CEscena* scene = ReadNodes({MeshNode("Parent", "_raiz_escena", "1 2 3"), MeshNode("Child", "Parent", "4 6 8")});
  ASSERT_NE(scene, nullptr) << error_;
  Nodo3D* child = scene->FindNode("Child");
  EXPECT_FLOAT_EQ(child->pos.x, 3);
  EXPECT_FLOAT_EQ(child->pos.y, 5); // the file's Z
  EXPECT_FLOAT_EQ(child->pos.z, 4);
  Matrix4 expected;
  // The inverse bind matrix undoes the child's place in the scene, not its offset from the parent.
  // The scene position is (4, 8, 6) after the swap, so the translation row holds (-4, -8, -6).
  expected.SetIdentity();
  expected.m[3][0] = -4;
  expected.m[3][1] = -8;
  expected.m[3][2] = -6;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(child->bindInverse.m[i][j], expected.m[i][j], 1e-5) << i << j;
  // An axis that is not of unit length scales the node: refused.
  EXPECT_EQ(ReadNodes({Node({.name = "Skewed", .type = "Geometria", .rot = "0 0 2 1", .object = Mesh({})})}), nullptr);
  EXPECT_NE(std::string(error_).find("con escala: 'Skewed'"), std::string::npos) << error_;
}

TEST_F(M3DCleanupTest, RootNodeByNameOrUserProperty) {
  // The requested name matches without regard to case, and rootNodeName takes the node's own
  // spelling. The other top node moves below the new root: the pivot goes from 5 to 0 and Other
  // from 7 to 7 - 5 = 2.
  CEscena* named = ReadNodes({MeshNode("Pivot", "_raiz_escena", "5 0 0"), MeshNode("Other", "_raiz_escena", "7 0 0")},
                             "model.m3d", "pivot");
  ASSERT_NE(named, nullptr) << error_;
  Nodo3D* pivot = named->FindNode("Pivot");
  EXPECT_STREQ(named->rootNodeName.Str(), "Pivot");
  EXPECT_TRUE(pivot->HasFlag(NODO_NO_ANIMPOS));
  EXPECT_EQ(pivot->pos.x, 0);
  EXPECT_EQ(named->FindNode("Other")->padre, pivot);
  EXPECT_FLOAT_EQ(named->FindNode("Other")->pos.x, 2);
  EXPECT_EQ(LogLines::Count("WARN: RootNode: Pivot"), 1);

  // No root is passed here, so the user property decides. The DC_ prefix matters, since a dummy
  // with an ordinary name would be removed by the clean-up. A root chosen this way gives no
  // warning, unlike one asked for by the caller.
  CEscena* marked = ReadNodes({MeshNode("Other"), Node({.name = "DC_Root", .userProps = {"[MakeRootNode]", "Enable = SI"}})});
  ASSERT_NE(marked, nullptr) << error_;
  EXPECT_STREQ(marked->rootNodeName.Str(), "DC_Root");
  EXPECT_EQ(marked->FindNode("Other")->padre, marked->FindNode("DC_Root"));
  EXPECT_EQ(LogLines::Count("WARN: RootNode: DC_Root"), 0);

  // A root below another top node takes that node below it.
  CEscena* inner = ReadNodes({MeshNode("Outer"), MeshNode("Inner", "Outer")}, "model.m3d", "Inner");
  ASSERT_NE(inner, nullptr) << error_;
  EXPECT_EQ(inner->FindNode("Outer")->padre, inner->FindNode("Inner"));
  // The list order has to follow the new links: Inner is now the parent, so it must come before
  // Outer.
  EXPECT_EQ(inner->FindNode("Inner")->sig, inner->FindNode("Outer"));
  // A file node named like the scene root can close a loop: refused, not
  // looped on.
  EXPECT_EQ(ReadNodes({Dummy("_raiz_escena"), MeshNode("Looped", "_raiz_escena")}, "model.m3d", "Looped"), nullptr);
  EXPECT_NE(std::string(error_).find("circular"), std::string::npos) << error_;
}

TEST_F(M3DCleanupTest, HiddenBonesAreShownAgain) {
  // One entry for each vertex of the triangle, each bound to Bip_A alone.
  MeshSpec m;
  m.skin = {"1\nBone: \"Bip_A\" 1", "1\nBone: \"Bip_A\" 1", "1\nBone: \"Bip_A\" 1"};
  CEscena* scene =
      ReadNodes({Node({.name = "Bip_A", .hidden = true, .renderable = false}), Node({.name = "Skin", .type = "Geometria", .object = Mesh(m)})});
  ASSERT_NE(scene, nullptr) << error_;
  // A hidden node is normally dropped, as Hidden1 is above. This one moves the skin, so it must
  // still be in the scene and be visible.
  EXPECT_FALSE(scene->FindNode("Bip_A")->HasFlag(NODO_HIDDEN));
  EXPECT_EQ(LogLines::Count("WARN: Hidden bone: Bip_A [unhidden]"), 1);
}

TEST_F(M3DCleanupTest, TableNumbersPutNodesWithoutEntryLast) {
  std::vector<std::string> nodes;
  // The dummies are i = 3, 10, ... 276, which makes 40 of them and leaves 260 meshes. The DM_
  // prefix keeps them through the clean-up, and the run from 277 on is all meshes, so dummies and
  // meshes are mixed in the list.
  for (int i = 0; i < 300; ++i) nodes.push_back(i % 7 == 3 && i < 280 ? Dummy(Numbered("DM_", i)) : MeshNode(Numbered("M", i)));
  CEscena* scene = ReadNodes(nodes);
  ASSERT_NE(scene, nullptr) << error_;
  int meshes = 0, dummies = 0;
  for (Nodo3D* n = scene->primero; n; n = n->sig) {
    // Both counters advance in list order. The scene root and the meshes take 0 to 260 without
    // gaps, wherever dummies stand between them, and the dummies follow with 261 to 300.
    if (n->HasFlag(NODO_NO_TABNODOR))
      EXPECT_EQ(n->iNodeTab, 261 + dummies++) << n->Name();
    else
      EXPECT_EQ(n->iNodeTab, meshes++) << n->Name();
  }
  EXPECT_EQ(dummies, 40);
  EXPECT_EQ(meshes, 261); // with the scene root
}

TEST_F(M3DCleanupTest, AnimationMasksFollowTheIniWithOptimizeNodes4) {
  // The ini shares the model's base name and must exist before the read. An entry of 0 gives its
  // node a full mask, an entry of 1 gives none.
  Put("model.ini", "[AnimNodes]\nKeep = 0\nFree = 1\n");
  MeshSpec skinned;
  skinned.skin = {"1\nBone: \"Bip_A\" 1", "1\nBone: \"Bip_A\" 1", "1\nBone: \"Bip_A\" 1"};
  const std::vector<std::string> nodes = {MeshNode("Keep"), MeshNode("Free"), Node({.name = "Bip_A", .renderable = false}),
                                          Node({.name = "Skin", .type = "Geometria", .object = Mesh(skinned)})};
  // The two values differ only by 4, so a difference in the masks comes from that bit alone.
  for (int optimize : {3, 7}) {
    ScopedGVar<GVarInt, int> option(gvOptimizeNodes, optimize);
    CEscena* scene = ReadNodes(nodes);
    ASSERT_NE(scene, nullptr) << error_;
    const bool masks = optimize == 7;
    EXPECT_EQ(scene->FindNode("Keep")->animMask, masks ? 0xFFFFFFFFu : 0u);
    EXPECT_EQ(scene->FindNode("Free")->animMask, 0u);
    // Skin has no entry in the ini but is bound to a bone, and its mask has each bit set except
    // 0x80. The bone itself gets none.
    EXPECT_EQ(scene->FindNode("Skin")->animMask, masks ? ~0x80u : 0u);
    EXPECT_EQ(scene->FindNode("Bip_A")->animMask, 0u);
  }
}

TEST_F(M3DCleanupTest, LodNodesLinkToTheMainModel) {
  CEscena* main = ReadNodes({MeshNode("Body"), MeshNode("Arm", "_raiz_escena", "1 0 0"), MeshNode("Gun", "Arm", "2 0 0")},
                            "main.m3d");
  ASSERT_NE(main, nullptr) << error_;
  main->Command(ESC_TO_D3D, 0, 0, 0, 0);
  // Set just for the read of the lower-detail file and cleared before the ASSERT, so that a
  // failure cannot leave later reads linked to this scene.
  lee_M3D_MainLOD = main;
  // Arm is 0.02 away from its twin in the main model and passes; Gun is off by 0.03 on another
  // axis and is reported. A change to the tolerance must keep it between these two.
  CEscena* lod = ReadNodes({MeshNode("Body"), MeshNode("Arm", "_raiz_escena", "1.02 0 0"),
                            MeshNode("Gun", "Arm", "2 0 0.03"), MeshNode("Extra_LOD1"), MeshNode("Extra")},
                           "main.lod1.m3d");
  lee_M3D_MainLOD = nullptr;
  ASSERT_NE(lod, nullptr) << error_;
  EXPECT_STREQ(lod->MainLOD.Str(), "main.m3d");
  // Nodes are paired by name, and a paired node takes the object number of the main model's node.
  // One without a partner keeps -1.
  EXPECT_EQ(lod->FindNode("Arm")->iObjeto, main->FindNode("Arm")->iObjeto);
  EXPECT_EQ(lod->FindNode("Extra")->iObjeto, -1);
  EXPECT_EQ(LogLines::Count("LOD Model setup: main.lod1"), 1);
  EXPECT_EQ(LogLines::Count("WARN: LOD node Pos mismatch [Node: Arm]"), 0);
  EXPECT_EQ(LogLines::Count("WARN: LOD node Pos mismatch [Node: Gun]"), 1);
  // The closing bracket is part of the text, so the line for Extra_LOD1 is not counted for Extra.
  EXPECT_EQ(LogLines::Count("WARN: LOD node not found in MainLOD [Node: Extra_LOD1]"), 1);
  EXPECT_EQ(LogLines::Count("WARN: LOD node not found in MainLOD [Node: Extra]"), 1);
}

} // namespace
