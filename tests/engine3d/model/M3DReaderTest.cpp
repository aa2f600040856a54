// The M3D model reader on the sample data and on damaged files: header,
// scene fields, node records and the order of the completion steps.
#include "M3DFixture.h"

#include "game/engine3d/model/M3DCache.h"
#include "game/engine3d/texture/Material.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace {

using namespace m3d;

class M3DReaderTest : public M3DTest {
protected:
  // A one-dummy file with `version` and the node `node`.
  static std::string OneNode(int version = 14) {
    // Builds the smallest useful file, for tests that care about the header or the reports and not
    // about the node.
    FileSpec f;
    f.version = version;
    f.nodes = {Node({.name = "DM_One"})};
    return File(f);
  }
};

TEST_F(M3DReaderTest, SamplesReadEqualFromTextAndBinary) {
  CopySample("Models");
  CopySample("Levels");
  // Each stem names a binary file and its text twin, which has "_txt" before the extension. The
  // extension's case differs between the samples and must match the file on systems that tell case
  // apart.
  for (const char* pair : {"Models/Misc/Crate", "Models/Chars/Sample/SampleChar", "Levels/Menu/Map/Map3D"}) {
    const std::string stem = pair;
    const std::string ext = stem.find("Map3D") != std::string::npos ? ".m3d" : ".M3D";
    CEscena* binary = ReadFile((stem + ext).c_str());
    ASSERT_NE(binary, nullptr) << error_;
    CEscena* text = ReadFile((stem + "_txt" + ext).c_str());
    ASSERT_NE(text, nullptr) << error_;
    // Both scenes are in use here, so the second read must leave the first scene intact. The whole
    // dumps are compared, which catches a difference in any field that DumpScene writes.
    EXPECT_EQ(DumpScene(binary), DumpScene(text)) << pair;
    // Two scenes that lost their nodes would also dump alike, so the count guards the comparison.
    EXPECT_GT(binary->CountNodes(), 1) << pair;
  }
}

TEST_F(M3DReaderTest, SampleCharacterIsCleanedUp) {
  CopySample("Models");
  CEscena* scene = ReadFile("Models/Chars/Sample/SampleChar.M3D");
  ASSERT_NE(scene, nullptr) << error_;
  EXPECT_STREQ(scene->rootNodeName.Str(), "DC_Root");
  Nodo3D* root = scene->FindNode("DC_Root");
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->HasFlag(NODO_NO_ANIMPOS));
  EXPECT_EQ(root->pos.x, 0);
  // Construction dummies and the camera's target go; a kept dummy stays.
  EXPECT_EQ(scene->FindNode("Helper01"), nullptr);
  EXPECT_EQ(scene->FindNode("Cam01.Target"), nullptr);
  Nodo3D* hand = scene->FindNode("DM_Hand");
  ASSERT_NE(hand, nullptr);
  // The mask picks out three flags and the comparison wants exactly two of them, so it also checks
  // that the dummy is not hidden.
  EXPECT_EQ(hand->flags & (NODO_HIDDEN | NODO_NO_TRANS | NODO_NO_TABNODOR), NODO_NO_TRANS | NODO_NO_TABNODOR);
  EXPECT_EQ(hand->animMask, 0xFFFFFFFFu); // [AnimNodes] DM_Hand = 0
  // The head mesh moved into its bone.
  EXPECT_EQ(scene->FindNode("HeadMesh"), nullptr);
  EXPECT_EQ(scene->FindNode("Bip_Head")->clase_obj3D(), CLASE_OBJ3D_MALLATRI);
  // The skin refers to bones by their table numbers.
  Nodo3D* body = scene->FindNode("Body");
  const MallaTri* mesh = obj3D_cast<MallaTri>(body->obj3D);
  ASSERT_NE(mesh->pSkin, nullptr);
  Nodo3D* thigh = scene->FindNode("Bip_LThigh");
  Nodo3D* pelvis = scene->FindNode("Bip_Pelvis");
  EXPECT_TRUE(thigh->HasFlag(NODO_BONE | NODO_BIP));
  // The loop skips the vertices that are not shared between two bones with the thigh first.
  // Without this flag the test would pass even if no vertex matched.
  bool hip = false;
  for (int i = 0; i < mesh->nVert; ++i) {
    const SkinEntry& s = mesh->pSkin[i];
    if (s.nBones != 2 || s.bone[0] != thigh->iNodeTab) continue;
    hip = true;
    EXPECT_EQ(s.bone[1], pelvis->iNodeTab);
    EXPECT_NEAR(s.weight[0], 0.6025f, 1e-6);
    EXPECT_NEAR(s.weight[1], 0.3975f, 1e-6);
  }
  EXPECT_TRUE(hip);
  // ~0x80 is 0xFFFFFF7F, all bits but one, whereas DM_Hand above has that bit set as well.
  EXPECT_EQ(body->animMask, ~0x80u); // a skinned mesh nothing refers to keeps its visibility track
  // Camera, light, sprite and flare.
  const Camara* camera = obj3D_cast<Camara>(scene->FindNode("Cam01")->obj3D);
  EXPECT_NEAR(camera->target.y, 100.0f, 1e-3);
  const Luz* spot = obj3D_cast<Luz>(scene->FindNode("Spot01(mult=150)")->obj3D);
  EXPECT_EQ(spot->kind, LUZ_FOCO);
  EXPECT_FLOAT_EQ(spot->multiplier, 1.5f);
  // The spot keeps a pointer to its target, so that node has to stay in the scene and is only
  // hidden. The camera has just the target's position, and its target node is gone.
  ASSERT_NE(spot->nodo_objetivo, nullptr);
  EXPECT_TRUE(spot->nodo_objetivo->HasFlag(NODO_HIDDEN));
  const Grafico3D* sprite = obj3D_cast<Grafico3D>(scene->FindNode("sprite01")->obj3D);
  // sqrt(800) / 2 is about 14.14, the half diagonal that a 20 by 20 square would give.
  EXPECT_NEAR(sprite->width, std::sqrt(800.0f) / 2, 1e-3);
  EXPECT_EQ(sprite->Mat->params.dest, 2);
  const Flare* flare = obj3D_cast<Flare>(scene->FindNode("flare01(tam=64)")->obj3D);
  EXPECT_EQ(flare->width, 64.0f);
  // Map names carry the model's folder in front, and the texture and opacity maps name the same
  // bitmap here.
  EXPECT_STREQ(flare->graphic->Mat->obt_Nombre_mapa(MAPA_TEXTURA), "Models/Chars/Sample/flare.bmp");
  EXPECT_STREQ(flare->graphic->Mat->obt_Nombre_mapa(MAPA_OPACIDAD), "Models/Chars/Sample/flare.bmp");
  // Node-table numbers: every node with a table entry before those without.
  int inTable = 0;
  // Counts the nodes that have a table entry. With 5 of 8, say, those must have numbers below 5
  // and the rest 5 or more; the comparison below fails for a node on the wrong side in either
  // direction.
  for (Nodo3D* n = scene->primero; n; n = n->sig) inTable += !n->HasFlag(NODO_NO_TABNODOR);
  for (Nodo3D* n = scene->primero; n; n = n->sig)
    EXPECT_EQ(n->iNodeTab < inTable, !n->HasFlag(NODO_NO_TABNODOR)) << n->Name();
}

TEST_F(M3DReaderTest, SampleMapHasSectorsPortalLightAndDummies) {
  CopySample("Levels");
  CEscena* scene = ReadFile("Levels/Menu/Map/Map3D.m3d");
  ASSERT_NE(scene, nullptr) << error_;
  const Portal* portal = obj3D_cast<Portal>(scene->FindNode("Portal01")->obj3D);
  EXPECT_EQ(portal->Lado[0], scene->FindNode("SectorA"));
  EXPECT_EQ(portal->Lado[1], scene->FindNode("SectorB"));
  EXPECT_FLOAT_EQ(portal->Ancho, 200);
  EXPECT_FLOAT_EQ(portal->Alto, 150);
  const Luz* light = obj3D_cast<Luz>(scene->FindNode("Omni01")->obj3D);
  EXPECT_EQ(light->kind, LUZ_OMNI);
  EXPECT_TRUE(light->activa);
  EXPECT_TRUE(light->shadow);
  EXPECT_FLOAT_EQ(light->attenEnd, 1200);
  for (const char* dummy : {"DM_Start", "DM_Exit"}) {
    Nodo3D* n = scene->FindNode(dummy);
    ASSERT_NE(n, nullptr) << dummy;
    EXPECT_FALSE(n->HasFlag(NODO_HIDDEN));
  }
  // These two record that the loop met both sorts of material. The checks on alpha and depth
  // writing sit inside a condition, so they would never run on a map without a transparent
  // material.
  bool twoSided = false, transparent = false;
  for (int i = 0; i < scene->TabMaterial.n; ++i) {
    const MaterialParams& p = scene->TabMaterial.p[i]->params;
    twoSided |= p.twoSided != 0;
    if (p.dif_alpha) {
      transparent = true;
      EXPECT_EQ(p.diffuse.a, 128);
      EXPECT_EQ(p.zwrite, 0);
    }
    EXPECT_FALSE(scene->TabMaterial.p[i]->IsShareable());
  }
  EXPECT_TRUE(twoSided && transparent);
}

TEST_F(M3DReaderTest, DamagedFilesStopWithTheReadersError) {
  FileSpec good;
  good.nodes = {Node({.name = "Tri", .type = "Geometria", .object = Mesh({})})};
  const std::string text = File(good);
  // Changes the first occurrence of `from` only. The text must contain it, because replace throws
  // when find returns npos.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = text;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // "model.m3d(N): " for the line that holds `what`.
  auto at = [&](const std::string& what) {
    // Counts the line breaks before `what` in the undamaged text and adds one. The result fits the
    // damaged file only while the replacements add or remove no lines before that point.
    const size_t end = text.find(what);
    return "model.m3d(" + std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<long>(end), '\n')) + "): ";
  };
  // Each case damages one spot of a file that is otherwise good. Where a message has two numbers
  // the first is what was found: "3 (3)" is index 3 with 3 vertices, whose valid indices are 0 to
  // 2, and "3 != 2" is line number 3 where 2 was due.
  const struct {
    const char* name;
    std::string file;
    std::string error;
  } cases[] = {
      {"header", replaced("[M3D,TXT,ETIQ:si]", "[M3X,TXT,ETIQ:si]"), "Invalid file format\narchivo: 'model.m3d'"},
      {"form", replaced("[M3D,TXT,", "[M3D,XML,"), "Invalid file format\narchivo: 'model.m3d'"},
      {"no header end", "[M3D,TXT,ETIQ:si" + std::string(40, ' '), "Invalid file format\narchivo: 'model.m3d'"},
      {"version", replaced("Version: 14", "Version: 15"), "error: model.m3d(3): Versi\xF3n no v\xE1lida: 15"},
      {"token kind", replaced("NumVerts: 3", "NumVerts: tres"),
       "error: " + at("NumVerts: 3") + "n\xFAmero entero no v\xE1lido: tres"},
      {"label", replaced("NumCaras:", "NumFaces:"),
       "error: " + at("NumCaras:") + "\nesperado: 'NumCaras:'\nencontrado: 'NumFaces: 1'"},
      {"vertex index", replaced("0: 0 1 2 0", "0: 0 1 3 0"),
       "error: " + at("0: 0 1 2 0") + "\xCDndice de v\xE9rtice no v\xE1lido: 3 (3)"},
      {"index line", replaced("2: 0 1 0", "3: 0 1 0"), "Indice no v\xE1lido: 3 != 2\n'model.m3d'"},
      {"count", replaced("NumVerts: 3", "NumVerts: 2000000000"), "NumVerts: 2000000000 no v\xE1lido"},
      {"end", replaced("Fin", "Fn"), "\nesperado: 'Fin'\nencontrado: 'Fn'"},
      {"parent", replaced("Padre: \"_raiz_escena\"", "Padre: \"Later\""), "Padre no encontrado: 'Later'"},
      {"node type", replaced("Tipo: Geometria", "Tipo: Cosa"), "Tipo de nodo no v\xE1lido: 'Cosa'"},
      {"truncated", text.substr(0, text.find("TipoGeom:")), "EOF no esperado"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.file), nullptr) << c.name;
    EXPECT_NE(std::string(error_).find(c.error), std::string::npos) << c.name << ": " << error_;
  }
  // A file that cannot be found follows the same path as a damaged one: null, with the text in
  // error_.
  EXPECT_EQ(ReadFile("absent.m3d"), nullptr);
  EXPECT_STREQ(error_, "File not found (absent.m3d)");
  // The game's own reader ends the program on the same error.
  Put("bad.m3d", replaced("Version: 14", "Version: 15"));
  EXPECT_EQ(lee_M3D("bad.m3d", nullptr), nullptr);
  // Calling back() on an empty list is undefined, so the test has to stop here if nothing was
  // reported.
  ASSERT_FALSE(ReportCapture::Reports().empty());
  EXPECT_EQ(ReportCapture::Reports().back().severity, 1);
  EXPECT_EQ(ReportCapture::Reports().back().text, "error: bad.m3d(3): Versi\xF3n no v\xE1lida: 15");
}

TEST_F(M3DReaderTest, EveryCutOfABinaryModelFailsCleanly) {
  CopySample("Models");
  std::ifstream in("Models/Misc/Crate.M3D", std::ios::binary);
  // The extra brackets around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // If the sample could not be opened, the string would be empty and the loop below would pass
  // without a single read.
  ASSERT_GT(bytes.size(), 100u);
  // Tries each length from 0 to one byte short of the whole, so a cut falls inside every field.
  // The cost grows with the square of the file size, which is why the small crate is used.
  for (size_t cut = 0; cut < bytes.size(); ++cut) EXPECT_EQ(Read(bytes.substr(0, cut), "cut.m3d"), nullptr) << cut;
  // The complete bytes under the same name must load, which shows that the failures above come
  // from the cuts.
  EXPECT_NE(Read(bytes, "cut.m3d"), nullptr) << error_;
}

TEST_F(M3DReaderTest, TextFilesAndLabelledBinaryFilesAreReportedAsTextMode) {
  ASSERT_NE(Read(OneNode()), nullptr) << error_;
  // One file gives one report, and its severity is 0, unlike the 1 of a file that cannot be read.
  ASSERT_EQ(ReportCapture::Reports().size(), 1u);
  EXPECT_EQ(ReportCapture::Reports()[0].text, "File exported in text mode:\nM3D: model.m3d\ncab: [M3D,TXT,ETIQ:si]");
  EXPECT_EQ(ReportCapture::Reports()[0].severity, 0);
  CopySample("Models");
  // Reports pile up across reads, so the one from the text file has to go before the binary files
  // are checked.
  ReportCapture::Reports().clear();
  ASSERT_NE(ReadFile("Models/Misc/Crate.M3D"), nullptr) << error_;
  EXPECT_TRUE(ReportCapture::Reports().empty());
  ASSERT_NE(ReadFile("Models/Chars/Sample/SampleChar.lod1.M3D"), nullptr) << error_;
  EXPECT_TRUE(ReportCapture::Reports().empty());
  // Labels in a binary file are reported too.
  ASSERT_NE(ReadFile("Models/Misc/Crate_lbl.M3D"), nullptr) << error_;
  EXPECT_EQ(ReportCapture::Reports().size(), 1u);
}

TEST_F(M3DReaderTest, VersionsDecideTheFields) {
  // Version 5 has no environment or background fields and no flags of
  // version 12; 11 has the transform after modifiers.
  FileSpec v5;
  v5.version = 5;
  std::string node = Node({.name = "DM_Old", .pos = "1 2 3"});
  // The node text is built for the current version, so the later fields are cut out by hand. This
  // cut and the next one together take everything from CastShadows up to "Tipo:".
  node.replace(node.find("CastShadows"), node.find("UserPropBufferLines") - node.find("CastShadows"), "");
  node.replace(node.find("UserPropBufferLines"), node.find("Tipo:") - node.find("UserPropBufferLines"), "");
  // 13 is the length of "ObjTMAfterWSM"; version 5 has "pivote_a_padre" in its place.
  node.replace(node.find("ObjTMAfterWSM"), 13, "pivote_a_padre");
  v5.nodes = {node};
  CEscena* old = Read(File(v5));
  ASSERT_NE(old, nullptr) << error_;
  EXPECT_EQ(old->FindNode("DM_Old")->pos.z, 2);

  // With UseWSM the second transform drives the node from version 11 on.
  ScopedGVar<GVarInt, int> wsm(gvUseWSM, 1);
  FileSpec v11;
  v11.version = 11;
  std::string wsmNode = Node({.name = "DM_Wsm"});
  // The first transform has an MT_Pos line too. Searching from the second one's heading makes sure
  // the right line is changed, and the 5 expected below can then come only from there.
  const size_t second = wsmNode.find("MT: ObjTMAfterWSM");
  wsmNode.replace(wsmNode.find("MT_Pos: 0 0 0", second), 13, "MT_Pos: 5 6 7");
  wsmNode.replace(wsmNode.find("CastShadows"), wsmNode.find("Tipo:") - wsmNode.find("CastShadows"), "");
  v11.nodes = {wsmNode};
  CEscena* wsmScene = Read(File(v11));
  ASSERT_NE(wsmScene, nullptr) << error_;
  EXPECT_EQ(wsmScene->FindNode("DM_Wsm")->pos.x, 5);
}

TEST_F(M3DReaderTest, NodeNamesAreCheckedAndParentsFoundWithoutCase) {
  ScopedGVar<GVarInt, int> debug(gvDebug, 3);
  LogLines log;
  FileSpec f;
  // The byte E9 is replaced by an underscore before parents are looked up, so "CAF_" finds
  // "Caf\xE9" through its cleaned name. The blank at the end of "Child " is kept and only earns a
  // warning.
  f.nodes = {Node({.name = "Caf\xE9", .type = "Geometria", .object = Mesh({})}),
             Node({.name = "Child ", .parent = "CAF_", .type = "Geometria", .object = Mesh({})})};
  CEscena* scene = Read(File(f));
  ASSERT_NE(scene, nullptr) << error_;
  Nodo3D* child = scene->FindNode("Child ");
  ASSERT_NE(child, nullptr);
  EXPECT_STREQ(child->padre->Name(), "Caf_");
  EXPECT_EQ(LogLines::Count("WARN: Space at end of node name: 'Child '"), 1);
}

} // namespace
