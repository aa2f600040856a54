// Object records of M3D files: meshes and their skin, cameras, lights and
// portals, and the links between nodes.
#include "M3DFixture.h"

#include <cmath>

namespace {

using namespace m3d;

class M3DObjectsTest : public M3DTest {
protected:
  // Wraps the node records in a FileSpec that otherwise keeps its defaults, turns it into file
  // text and reads that. A refused file comes back as null with the reason in error_, so the tests
  // check the pointer before they look up nodes.
  CEscena* ReadNodes(const std::vector<std::string>& nodes) {
    FileSpec f;
    f.nodes = nodes;
    return Read(File(f));
  }
  // Bone dummies, then the given node.
  static std::vector<std::string> BonesAnd(const std::vector<std::string>& names, const std::string& node) {
    // The dummies are not renderable, so one that ends up holding no weight counts as unused and
    // is dropped. Bip_C in the first test relies on that.
    std::vector<std::string> nodes;
    for (const std::string& n : names) nodes.push_back(Node({.name = n, .renderable = false}));
    nodes.push_back(node);
    return nodes;
  }
};

// The first vertex has 0.6, 0.395 and 0.005. The trace of 0.005 is dropped and split evenly over
// the two bones that remain, 0.0025 each, which gives 0.6025 and 0.3975. Scaling in proportion
// would give about 0.6030 and 0.3970, so the tolerance of 1e-6 tells the two rules apart.
TEST_F(M3DObjectsTest, SkinWeightsDropTracesAndShareThemOut) {
  MeshSpec m;
  m.skin = {"3\nBone: \"Bip_A\" 0.6\nBone: \"Bip_B\" 0.395\nBone: \"Bip_C\" 0.005",
            "2\nBone: \"Bip_A\" 0.25\nBone: \"Bip_A\" 0.75", "1\nBone: \"Bip_B\" 1"};
  CEscena* scene = ReadNodes(BonesAnd({"Bip_A", "Bip_B", "Bip_C"}, Node({.name = "Skin", .type = "Geometria", .object = Mesh(m)})));
  ASSERT_NE(scene, nullptr) << error_;
  const MallaTri* mesh = obj3D_cast<MallaTri>(scene->FindNode("Skin")->obj3D);
  // Skin entries hold node-table numbers, not names, so the expected values have to be looked up
  // in the finished scene.
  const int a = scene->FindNode("Bip_A")->iNodeTab, b = scene->FindNode("Bip_B")->iNodeTab;
  ASSERT_NE(mesh->pSkin, nullptr);
  EXPECT_EQ(mesh->pSkin[0].nBones, 2);
  EXPECT_EQ(mesh->pSkin[0].bone[0], a);
  EXPECT_EQ(mesh->pSkin[0].bone[1], b);
  EXPECT_NEAR(mesh->pSkin[0].weight[0], 0.6025f, 1e-6);
  EXPECT_NEAR(mesh->pSkin[0].weight[1], 0.3975f, 1e-6);
  // The second vertex names Bip_A twice. Its 0.25 and 0.75 merge into one entry of weight 1.
  EXPECT_EQ(mesh->pSkin[1].nBones, 1);
  EXPECT_FLOAT_EQ(mesh->pSkin[1].weight[0], 1.0f);
  EXPECT_TRUE(scene->FindNode("Bip_A")->HasFlag(NODO_BONE));
  // A bone that only held a trace is no bone, and goes as any unused dummy.
  EXPECT_EQ(scene->FindNode("Bip_C"), nullptr);
}

// A weight of 0.005 is dropped when other bones can take it up, but it is an error as the sole
// weight, since the vertex would be left with no bone.
TEST_F(M3DObjectsTest, InvalidSkinsStop) {
  const struct {
    const char* name;
    std::string skin;
    std::string error;
  } cases[] = {
      {"fourth bone", "4\nBone: \"Bip_A\" 0.25\nBone: \"Bip_B\" 0.25\nBone: \"Bip_C\" 0.25\nBone: \"Bip_D\" 0.25",
       "m\xE1s de 3 huesos"},
      {"lone trace", "1\nBone: \"Bip_A\" 0.005", "peso \xFAnico"},
      {"no weights", "0", "0 pesos"},
      {"unknown bone", "1\nBone: \"Nobody\" 1", "Hueso no v\xE1lido: 'Nobody'"},
  };
  for (const auto& c : cases) {
    MeshSpec m;
    // The mesh is cut down to a single vertex so that one skin record covers it. The face can then
    // name vertex 0 only.
    m.verts = {"0 0 0"};
    m.faces = {"0 0 0 0"};
    m.uvs.clear();
    m.skin = {c.skin};
    // The four bones exist in each case, so "Nobody" fails for its name alone and the fourth bone
    // for the count, not because a dummy is absent.
    EXPECT_EQ(ReadNodes(BonesAnd({"Bip_A", "Bip_B", "Bip_C", "Bip_D"},
                                 Node({.name = "Skin", .type = "Geometria", .object = Mesh(m)}))),
              nullptr)
        << c.name;
    EXPECT_NE(std::string(error_).find(c.error), std::string::npos) << c.name << ": " << error_;
  }
}

TEST_F(M3DObjectsTest, MeshVerticesFacesAndNormalsTurnToYUp) {
  ScopedGVar<GVarInt, int> debug(gvDebug, 3);
  LogLines log;
  MeshSpec m;
  m.verts = {"0 0 0", "2 0 0", "0 0 3", "9 9 9"};
  m.faces = {"0 1 2 0", "0 0 1 0"};
  m.uvs = {"0 0", "20 0", "0 1", "0 0"};
  // Vertex 1 goes from (2,0,0) to (2,0,1) by the pivot, to (4,0,2) by the stretch and to (4,2,0)
  // when Y and Z change places. Stretching first would leave a height of 1 instead of 2. The
  // node's own position of 5 stays out of the vertices, or x would be 9.
  m.localToPivot = Transform("local_a_pivote", "0 0 1");
  CEscena* scene = ReadNodes({Node({.name = "Tri", .type = "Geometria", .pos = "5 0 0", .scale = "2 2 2",
                                    .object = Mesh(m)})});
  ASSERT_NE(scene, nullptr) << error_;
  const MallaTri* mesh = obj3D_cast<MallaTri>(scene->FindNode("Tri")->obj3D);
  // Local to pivot first (up by 1), then the stretch (twice); Y and Z swap.
  EXPECT_EQ(mesh->pVert[1].x, 4);
  EXPECT_EQ(mesh->pVert[1].y, 2);
  EXPECT_EQ(mesh->pVert[2].y, 8);
  // Exchanging two axes mirrors the mesh, so two corners change places as well to keep the face
  // turned the same way: 0 1 2 is stored as 0 2 1.
  EXPECT_EQ(mesh->pTri[0].v[1], 2); // a, c, b
  EXPECT_EQ(mesh->pTri[0].v[2], 1);
  // The stretch of 2 must not lengthen the normal.
  EXPECT_EQ(mesh->pTri[0].normal[0].y, 1);
  EXPECT_EQ(mesh->pTVert[2].v, 0.0f); // 1 - v
  EXPECT_EQ(LogLines::Count("ERROR: lee_M3D(): 'model.m3d'"), 1);
  // The face 0 0 1 uses a vertex twice and is the degenerate one; the total of 2 still includes
  // it.
  EXPECT_EQ(LogLines::Count("  caras degeneradas: 1  caras: 2  objeto: 'Tri'"), 1);
  // The warning shows the coordinate after the flip of v, so the file's "20 0" is reported as 20
  // and 1.
  EXPECT_EQ(LogLines::Count("  WARN: coord. de textura: 20.000000 1.000000  objeto: 'Tri'"), 1);
}

TEST_F(M3DObjectsTest, CamerasKeepTheirClippingRangeOrASafeOne) {
  ScopedGVar<GVarInt, int> debug(gvDebug, 3);
  LogLines log;
  // The clipping distances go in as text and are the only values that differ between the two
  // cameras.
  auto camera = [](const char* name, const char* nearClip, const char* farClip) {
    return Node({.name = name, .type = "Camara", .pos = "0 -10 0",
                 .object = std::string("TieneObjetivo: no\nFOV: 0.5\nInfoRecorte: si\nRecorteCercano: ") + nearClip +
                           "\nRecorteLejano: " + farClip + "\nRangoCerca: 1\nRangoLejos: 2\nDistObjetivo: 3\n"});
  };
  CEscena* scene = ReadNodes({camera("Far", "0.5", "500000"), camera("Absurd", "1", "2000000")});
  ASSERT_NE(scene, nullptr) << error_;
  const Camara* far = obj3D_cast<Camara>(scene->FindNode("Far")->obj3D);
  EXPECT_EQ(far->nearClip, 0.5f); // a ratio of one million is still taken
  EXPECT_EQ(far->farClip, 500000.0f);
  EXPECT_EQ(far->fov, 0.5f);
  EXPECT_EQ(far->position.z, -10);
  // The camera sits at height 0, so the target lies one unit below it. The DistObjetivo of 3 has
  // no part in this.
  EXPECT_EQ(far->target.y, -1); // straight down without a target
  const Camara* absurd = obj3D_cast<Camara>(scene->FindNode("Absurd")->obj3D);
  EXPECT_EQ(absurd->nearClip, 1.0f);
  // The ratio here is two million, twice what Far has, and the range is replaced. The near value
  // is 1 both in the file and in the replacement, so the far plane is what shows the change.
  EXPECT_EQ(absurd->farClip, 100000.0f);
  EXPECT_EQ(LogLines::Count("WARN: Invalid camera clipping range:"), 1);
}

TEST_F(M3DObjectsTest, LightsTakeKindColourRangeAndNameParameters) {
  ScopedGVar<GVarInt, int> debug(gvDebug, 3);
  LogLines log;
  auto light = [](const char* name, const char* kind, const std::string& scale, const char* atten) {
    std::string rec = std::string("TipoLuz: ") + kind +
                      "\nTieneObjetivo: no\nSombra: Off\nActiva: si\nRebasar: no\nColor: 1 0.5 0\nIntens: 2\n";
    // The record must hold just the lines its kind and attenuation call for: an omni light has no
    // cone, and the two distances follow only after "si".
    if (std::string(kind) != "omni") rec += "Hotspot: 10\nFalloff: 20\n";
    rec += std::string("Atenuacion: ") + atten + "\n";
    if (std::string(atten) == "si") rec += "AtenIni: 5\nAtenFin: 50\n";
    return Node({.name = name, .type = "Luz", .scale = scale, .object = rec});
  };
  CEscena* scene = ReadNodes({light("Lamp( mult = 150 )(+radcoef=50)", "fspot", "2 2 2", "si"),
                              light("Sun", "tdir", "1 1 1", "no"), light("Bulb", "omni", "1 1 1", "no")});
  ASSERT_NE(scene, nullptr) << error_;
  // The parameters stay part of the node's name, so the lookup needs the full text. They are
  // percentages, 150 for 1.5 and 50 for 0.5, and blanks or a plus sign inside the brackets do no
  // harm.
  const Luz* lamp = obj3D_cast<Luz>(scene->FindNode("Lamp( mult = 150 )(+radcoef=50)")->obj3D);
  EXPECT_EQ(lamp->kind, LUZ_FOCO);
  EXPECT_FLOAT_EQ(lamp->multiplier, 1.5f);
  EXPECT_FLOAT_EQ(lamp->radiosityCoef, 0.5f);
  // The scale of 2 also applies to the attenuation distances: 5 and 50 become 10 and 100.
  EXPECT_FLOAT_EQ(lamp->attenStart, 10.0f);
  EXPECT_FLOAT_EQ(lamp->attenEnd, 100.0f);
  EXPECT_EQ(lamp->shadow, 0);
  // A colour of 0.5 gives 128, not the 127 that cutting off 127.5 would leave.
  EXPECT_EQ(lamp->color[1], 128);
  EXPECT_FLOAT_EQ(lamp->hotspot, 10.0f);
  EXPECT_FLOAT_EQ(lamp->direction.y, -2.0f); // turned by the stretch
  EXPECT_EQ(obj3D_cast<Luz>(scene->FindNode("Sun")->obj3D)->kind, LUZ_DIREC);
  // The omni record has no Hotspot line, so 43 is the value a light has when the file gives none.
  EXPECT_EQ(obj3D_cast<Luz>(scene->FindNode("Bulb")->obj3D)->hotspot, 43.0f);
  EXPECT_EQ(LogLines::Count("No End value in Far Attenuation [Light: Bulb]"), 1);
  // The shorter text would match a warning for any light. One match in all means that Sun, which
  // has no attenuation either, is not warned about.
  EXPECT_EQ(LogLines::Count("No End value in Far Attenuation"), 1);

  EXPECT_EQ(ReadNodes({light("Odd", "area", "1 1 1", "no")}), nullptr);
  EXPECT_NE(std::string(error_).find("Tipo de luz no v\xE1lido: 'area'"), std::string::npos) << error_;
}

TEST_F(M3DObjectsTest, PortalsAndTargetsLinkByName) {
  ScopedGVar<GVarInt, int> debug(gvDebug, 3);
  LogLines log;
  auto portal = [](const char* name, const char* version, const char* side2) {
    return Node({.name = name, .type = "Portal", .scale = "2 2 3",
                 .object = std::string("Version: ") + version + "\nAncho: 10\nAlto: 4\nLado1: \"roomA\"\nLado2: \"" +
                           side2 + "\"\n"});
  };
  const std::string cam = Node({.name = "Cam", .type = "Camara",
                                .object = "TieneObjetivo: si\nNombreObjetivo: \"Aim\"\nFOV: 1\nInfoRecorte: no\n"
                                          "RangoCerca: 1\nRangoLejos: 2\nDistObjetivo: 3\n"});
  CEscena* scene = ReadNodes({Node({.name = "RoomA", .type = "Geometria", .object = Mesh({})}),
                              portal("Door", "1", "nowhere"), cam, Node({.name = "Aim", .type = "Objetivo", .pos = "1 2 3"}),
                              Node({.name = "aim", .type = "Objetivo"})});
  ASSERT_NE(scene, nullptr) << error_;
  const Portal* door = obj3D_cast<Portal>(scene->FindNode("Door")->obj3D);
  // The record says "roomA" and the node is "RoomA", so sides are matched without regard to case.
  // A side that matches no node stays null and does not stop the read.
  EXPECT_EQ(door->Lado[0], scene->FindNode("RoomA"));
  EXPECT_EQ(door->Lado[1], nullptr);
  EXPECT_FLOAT_EQ(door->Ancho, 20.0f); // width along X, stretched twice
  // The scale is 2 2 3. A height of 4 * 2 = 8 shows that the third factor is not the one used,
  // which would give 12.
  EXPECT_FLOAT_EQ(door->Alto, 8.0f);   // height along Z, stretched twice
  const Camara* camera = obj3D_cast<Camara>(scene->FindNode("Cam")->obj3D);
  // The first "Aim" wins: its file position 1 2 3 has height 3 after the exchange. The later "aim"
  // differs only in case, so it is logged as a duplicate and the read goes on.
  EXPECT_EQ(camera->target.y, 3);
  EXPECT_EQ(scene->FindNode("Aim"), nullptr); // hidden, then dropped
  EXPECT_EQ(LogLines::Count("ERROR: Duplicated target node: Aim"), 1);

  EXPECT_EQ(ReadNodes({portal("Door", "2", "x")}), nullptr);
  EXPECT_NE(std::string(error_).find("Portal: versi\xF3n no v\xE1lida"), std::string::npos) << error_;
  // Unlike a portal side, a camera target that cannot be found is an error.
  EXPECT_EQ(ReadNodes({cam}), nullptr);
  EXPECT_NE(std::string(error_).find("Objetivo no encontrado: 'Aim'"), std::string::npos) << error_;
}

TEST_F(M3DObjectsTest, SpritesFlaresAndParticleNodesBecomeTheirObjects) {
  MaterialSpec additive;
  additive.name = "Glow";
  additive.transparencyType = "Additive";
  // The two maps name different bitmaps, so the checks for "mask.bmp" can tell the opacity map
  // from the diffuse one. They also show the extension changing from tga to bmp.
  additive.maps = {Map({.slot = "diffuse", .bitmap = "glow.tga"}), Map({.slot = "opacity", .bitmap = "mask.tga"})};
  MeshSpec quad;
  quad.verts = {"-1 0 -1", "1 0 -1", "1 0 1", "-1 0 1"};
  quad.faces = {"0 1 2 0", "0 2 3 0"};
  quad.uvs.clear();
  // The particle file takes its name from the model, model.m3d, and must be in place before the
  // read. Its [Sparks] section is what the Emitter node's Type refers to.
  Put("model_particles.ini", "[Sparks]\nLife = 1\n");
  FileSpec f;
  f.materials = {Material(additive, 0)};
  f.nodes = {Node({.name = "sprite_Glow", .type = "Geometria", .pos = "1 2 3", .object = Mesh(quad)}),
             Node({.name = "flare(tam=32)", .type = "Geometria", .object = Mesh(quad)}),
             Node({.name = "Sprite_Upper", .type = "Geometria", .object = Mesh(quad)}),
             Node({.name = "Emitter", .type = "Geometria",
                   .userProps = {"[Particles]", "Type = Sparks", "Scale = 2"}, .object = Mesh(quad)})};
  CEscena* scene = Read(File(f));
  ASSERT_NE(scene, nullptr) << error_;
  const Grafico3D* sprite = obj3D_cast<Grafico3D>(scene->FindNode("sprite_Glow")->obj3D);
  // The quad spans 2 by 2, so its diagonal is sqrt(4 + 4) and the width about 1.414.
  EXPECT_FLOAT_EQ(sprite->width, std::sqrt(8.0f) / 2); // half the box diagonal
  EXPECT_EQ(sprite->position.y, 3);
  EXPECT_STREQ(sprite->Mat->obt_Nombre_mapa(MAPA_OPACIDAD), "mask.bmp");
  const Flare* flare = obj3D_cast<Flare>(scene->FindNode("flare(tam=32)")->obj3D);
  // The size comes from "tam" in the name, not from the quad, which is only 2 across.
  EXPECT_EQ(flare->height, 32.0f);
  EXPECT_STREQ(flare->graphic->Mat->obt_Nombre_mapa(MAPA_OPACIDAD), "mask.bmp");
  EXPECT_EQ(flare->graphic->Mat->params.dest, 2);
  // The wildcard counts case.
  EXPECT_EQ(scene->FindNode("Sprite_Upper")->clase_obj3D(), CLASE_OBJ3D_MALLATRI);
  const SistPart* particles = obj3D_cast<SistPart>(scene->FindNode("Emitter")->obj3D);
  EXPECT_STREQ(particles->typeName, "Sparks");
  EXPECT_FLOAT_EQ(particles->scale, 2.0f);
  ASSERT_NE(scene->particleINI, nullptr);
}

} // namespace
