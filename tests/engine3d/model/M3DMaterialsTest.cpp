// Material records of M3D files: colours, transparency, name tags, maps,
// the lookup of a face's material and submaterial, duplicates.
#include "M3DFixture.h"

#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"

#include <cstring>

namespace {

using namespace m3d;

class M3DMaterialsTest : public M3DTest {
protected:
  // A file with the materials and one triangle node per face list: node i
  // uses material `meshMaterial[i]` with the submaterials of its faces.
  CEscena* ReadMaterials(const std::vector<std::string>& materials, const std::vector<int>& meshMaterial,
                         const std::vector<std::vector<int>>& faceSubs) {
    // The two lists run in parallel, so faceSubs needs at least one entry for each entry of
    // meshMaterial.
    FileSpec f;
    f.materials = materials;
    for (size_t i = 0; i < meshMaterial.size(); ++i) {
      MeshSpec mesh;
      mesh.material = meshMaterial[i];
      mesh.faces.clear();
      // The faces share the same three vertices and differ only in their submaterial number, so a
      // different material can come only from the lookup.
      for (int sub : faceSubs[i]) mesh.faces.push_back("0 1 2 " + std::to_string(sub));
      f.nodes.push_back(Node({.name = "Mesh" + std::to_string(i), .type = "Geometria", .object = Mesh(mesh)}));
    }
    return Read(File(f));
  }
  // The material of face `face` of node "Mesh<node>".
  static const CMaterial* FaceMaterial(CEscena* scene, int node, int face) {
    const MallaTri* mesh = obj3D_cast<MallaTri>(scene->FindNode(("Mesh" + std::to_string(node)).c_str())->obj3D);
    return mesh->pTri[face].material;
  }
  // Finds materials in the scene's own table by exact name. Null means that the material was
  // dropped or never entered the table.
  static const CMaterial* Named(CEscena* scene, const char* name) {
    for (int i = 0; i < scene->TabMaterial.n; ++i)
      if (!std::strcmp(scene->TabMaterial.p[i]->Nombre.Str(), name)) return scene->TabMaterial.p[i];
    return nullptr;
  }
};

TEST_F(M3DMaterialsTest, ColoursAndTransparency) {
  // Opacity is (1 - transparency) * 255, rounded: 0.5 gives 127.5, stored as 128, and 0.2 gives
  // 204. A fully opaque material stores 0, just like a fully transparent one, so dif_alpha is what
  // tells the two apart.
  const struct {
    float transparency;
    unsigned char opacity;
    bool transparent;
  } cases[] = {{0.0f, 0, false}, {0.5f, 128, true}, {1.0f, 0, true}, {0.2f, 204, true}};
  for (const auto& c : cases) {
    MaterialSpec m;
    m.transparency = c.transparency;
    m.selfIllum = 0.5f;
    CEscena* scene = ReadMaterials({Material(m, 0)}, {0}, {{0}});
    ASSERT_NE(scene, nullptr) << error_;
    const MaterialParams& p = scene->TabMaterial.p[0]->params;
    EXPECT_EQ(p.diffuse.a, c.opacity) << c.transparency;
    EXPECT_EQ(p.dif_alpha != 0, c.transparent) << c.transparency;
    // Transparent materials do not write depth, opaque ones do. The alpha_test tag in the next
    // test is the exception.
    EXPECT_EQ(p.zwrite != 0, !c.transparent) << c.transparency;
    EXPECT_EQ(p.fog, 1);
    EXPECT_EQ(p.diffuse.r, 255);
    EXPECT_EQ(p.diffuse.g, 128);
    EXPECT_EQ(p.ambient.r, 51);
    EXPECT_EQ(p.selfIllum.g, 128);
    EXPECT_FLOAT_EQ(p.ShineStrength, 0.5f);
  }
}

TEST_F(M3DMaterialsTest, NameTagsSetAttributesAndTransparencyModes) {
  // The material type gives the blend pair, and a tag can replace it: plain Additive gives 5 and
  // 2, with (tf) it gives 1 and 3. Opacity is 128 from transparency 0.5, except that oneone stores
  // 0 and premult stores 64, which is what selfIllum 0.25 rounds to.
  const struct {
    const char* name;
    const char* type;
    unsigned short atrib;
    int orig, dest;
    unsigned char opacity;
    bool transparent, zwrite, fog;
  } cases[] = {
      {"Rock(nc)", "Filter", MAT_NO_COLLIDE, 5, 6, 128, true, false, true},
      {"Water(AGUA)(+ZBIAS)", "Filter", MAT_WATER | MAT_DECAL, 5, 6, 128, true, false, true},
      {"Fence(+alpha_test)", "Filter", MAT_ALPHA_TEST, 5, 6, 128, true, true, true},
      {"Glow", "Additive", 0, 5, 2, 128, true, false, true},
      {"Smoke(tf)", "Additive", 0, 1, 3, 128, true, false, true},
      {"Fire(+transp:oneone)", "Filter", MAT_ONE_ONE, 2, 2, 0, true, false, true},
      {"Heat(+transp:premult)(+dudv_pass)", "Filter", 0, 2, 2, 64, true, false, false},
  };
  for (const auto& c : cases) {
    MaterialSpec m;
    m.name = c.name;
    m.transparency = 0.5f;
    m.selfIllum = 0.25f;
    m.transparencyType = c.type;
    CEscena* scene = ReadMaterials({Material(m, 0)}, {0}, {{0}});
    ASSERT_NE(scene, nullptr) << error_;
    const MaterialParams& p = scene->TabMaterial.p[0]->params;
    // The row lists only what the tags add; each of these materials read from a file also carries
    // MAT_NOT_SHAREABLE.
    EXPECT_EQ(p.atrib, c.atrib | MAT_NOT_SHAREABLE) << c.name;
    EXPECT_EQ(p.orig, c.orig) << c.name;
    EXPECT_EQ(p.dest, c.dest) << c.name;
    EXPECT_EQ(p.diffuse.a, c.opacity) << c.name;
    EXPECT_EQ(p.dif_alpha != 0, c.transparent) << c.name;
    EXPECT_EQ(p.zwrite != 0, c.zwrite) << c.name;
    EXPECT_EQ(p.fog != 0, c.fog) << c.name;
  }
}

TEST_F(M3DMaterialsTest, FacesFindTheirSubmaterials) {
  MaterialSpec plain;
  plain.name = "Plain";
  MaterialSpec multi;
  multi.name = "Multi";
  multi.cls = "Multi/Sub-Object";
  for (const char* name : {"A", "B", "C"}) {
    MaterialSpec sub;
    sub.name = name;
    // The colours differ so that A, B and C are not merged as equal materials.
    sub.diffuse = name[0] == 'A' ? "1 0 0" : name[0] == 'B' ? "0 1 0" : "0 0 1";
    multi.subs.push_back(sub);
  }
  // A copy of Multi without its B, so its valid submaterials A and C equal those of Multi and must
  // end up as the same objects.
  MaterialSpec holes = multi;
  holes.name = "Holes";
  holes.subs[1].valid = false;
  CEscena* scene = ReadMaterials({Material(plain, 0), Material(multi, 1), Material(holes, 2)}, {0, 1, 2},
                                 {{0, 1, 2, 3, 4, 5}, {0, 4, 2}, {0, 1, 4, 1}});
  ASSERT_NE(scene, nullptr) << error_;
  // A standard material serves every submaterial number.
  for (int face = 0; face < 6; ++face) EXPECT_STREQ(FaceMaterial(scene, 0, face)->Nombre.Str(), "Plain");
  // Submaterial 4 of 3 is submaterial 1.
  EXPECT_STREQ(FaceMaterial(scene, 1, 0)->Nombre.Str(), "A");
  EXPECT_STREQ(FaceMaterial(scene, 1, 1)->Nombre.Str(), "B");
  EXPECT_STREQ(FaceMaterial(scene, 1, 2)->Nombre.Str(), "C");
  // A submaterial that was not valid gives the mesh-colour material, one
  // for every face of the mesh that finds nothing; the valid ones count
  // for the wrap (4 of 2 valid is 0), and equal materials are one.
  const CMaterial* color = FaceMaterial(scene, 2, 1);
  // The name is built from the mesh's colour, since no material of the file supplied one.
  EXPECT_STREQ(color->Nombre.Str(), "color_malla [128,64,255]");
  EXPECT_EQ(color->params.ambient.g, 18);
  EXPECT_EQ(color->params.specular.r, 255);
  EXPECT_EQ(FaceMaterial(scene, 2, 3), color);
  EXPECT_TRUE(color->IsShareable());
  EXPECT_EQ(FaceMaterial(scene, 2, 0), FaceMaterial(scene, 1, 0));
  EXPECT_EQ(FaceMaterial(scene, 2, 2), FaceMaterial(scene, 1, 0));
  // The multi materials themselves are used by no face.
  EXPECT_EQ(Named(scene, "Multi"), nullptr);
  // The four are Plain, A, B and C. The mesh-colour material is used by faces but is not counted
  // in the scene's table.
  EXPECT_EQ(scene->TabMaterial.n, 4);
}

TEST_F(M3DMaterialsTest, MapsFillTheirSlots) {
  ScopedGVar<GVarInt, int> debug(gvDebug, 3);
  MaterialSpec m;
  m.name = "Mapped";
  // The effect tags fxscroll and env2 stand in the map's name, not in the bitmap's. The Noise map
  // and the "nulo" slot must not stop the read, though neither fills a slot checked below.
  m.maps = {Map({.slot = "diffuse", .name = "lava(fxscroll)", .bitmap = "C:\\art\\Wood.tga", .filter = "no"}),
            Map({.slot = "reflection", .name = "chrome(env2)", .bitmap = "$Sky01.tga"}),
            Map({.slot = "TintRGB", .name = "tint", .cls = "RGB Tint",
                 .subMaps = Map({.slot = "Mascara", .name = "inner", .bitmap = "glow.tga"})}),
            Map({.slot = "selfillum", .name = "none", .cls = "Noise"}), Map({.slot = "nulo"})};
  CEscena* scene = ReadMaterials({Material(m, 0)}, {0}, {{0}});
  ASSERT_NE(scene, nullptr) << error_;
  const CMaterial* mat = scene->TabMaterial.p[0];
  const CMapaMat* diffuse = mat->obt_mapa(MAPA_TEXTURA);
  ASSERT_NE(diffuse, nullptr);
  // Folder and extension of the bitmap are dropped and the extension becomes bmp.
  EXPECT_STREQ(diffuse->Nombre.Str(), "Wood.bmp");
  EXPECT_EQ(diffuse->filter, 0);
  EXPECT_EQ(diffuse->tiling, 1);
  EXPECT_EQ(diffuse->mirror, 2);
  EXPECT_FLOAT_EQ(diffuse->offsetU, 0.25f);
  EXPECT_FLOAT_EQ(diffuse->scaleV, 3.0f);
  EXPECT_FLOAT_EQ(diffuse->rotation, 0.75f);
  EXPECT_FLOAT_EQ(diffuse->amount, 0.5f);
  EXPECT_EQ(diffuse->fxKind, TEXFX_SCROLL);
  const CMapaMat* reflection = mat->obt_mapa(MAPA_ENTORNO);
  ASSERT_NE(reflection, nullptr);
  // A leading $ is removed and places the bitmap in the shared texture folder.
  EXPECT_STREQ(reflection->Nombre.Str(), "2D/Textures/Shared/Sky01.bmp");
  EXPECT_EQ(reflection->env2, 1);
  EXPECT_EQ(mat->params.reflection, 1);
  // A map nested in a top-level tint has no slot and is dropped.
  EXPECT_EQ(mat->obt_mapa(MAPA_GLOW), nullptr);
  EXPECT_EQ(mat->obt_mapa(MAPA_OPACIDAD), nullptr);
}

TEST_F(M3DMaterialsTest, ModelIniSwitchesMapsAndTextureFolder) {
  // Written before the read, which takes its options from it. The opacity map is dropped, the
  // texture gets the folder in front of its name, and the U coordinates are doubled.
  Put("model.ini", "[Model]\nUseOpacity = NO\nTexturePath = Art/Shared\nPreScaleU = 2\n");
  MaterialSpec m;
  m.maps = {Map({.slot = "diffuse", .bitmap = "wood.tga"}), Map({.slot = "opacity", .bitmap = "mask.tga"})};
  CEscena* scene = ReadMaterials({Material(m, 0)}, {0}, {{0}});
  ASSERT_NE(scene, nullptr) << error_;
  const CMaterial* mat = scene->TabMaterial.p[0];
  EXPECT_STREQ(mat->obt_Nombre_mapa(MAPA_TEXTURA), "Art/Shared/wood.bmp");
  EXPECT_EQ(mat->obt_mapa(MAPA_OPACIDAD), nullptr);
  EXPECT_FLOAT_EQ(obj3D_cast<MallaTri>(scene->FindNode("Mesh0")->obj3D)->pTVert[1].u, 2.0f);
}

TEST_F(M3DMaterialsTest, DuplicatesAreReplacedAndUnusedMaterialsDropped) {
  ScopedGVar<GVarInt, int> debug(gvDebug, 3);
  // This fixture has no log member, so the capture must be set up here before the file is read.
  LogLines log;
  MaterialSpec first, twin, unused;
  first.name = twin.name = "Same";
  // Spare has its own name and colour, so it can be dropped only for being unused and not as a
  // duplicate of Same.
  unused.name = "Spare";
  unused.diffuse = "0 0 0";
  CEscena* scene = ReadMaterials({Material(first, 0), Material(twin, 1), Material(unused, 2)}, {0, 1}, {{0}, {0}});
  ASSERT_NE(scene, nullptr) << error_;
  EXPECT_EQ(FaceMaterial(scene, 0, 0), FaceMaterial(scene, 1, 0));
  EXPECT_EQ(scene->TabMaterial.n, 1);
  EXPECT_EQ(LogLines::Count("WARN: Duplicated material: [Same]->[Same] []"), 1);
  EXPECT_EQ(LogLines::Count("WARN: Unused material: [Spare] []"), 1);
  // The two deleted materials are the twin, whose face now points to the first, and Spare, which
  // no face uses.
  EXPECT_EQ(LogLines::Count("Scene materials: 1 included, 2 deleted"), 1);
}

TEST_F(M3DMaterialsTest, InvalidMaterialsStop) {
  MaterialSpec twoMaps;
  twoMaps.maps = {Map({.slot = "diffuse"}), Map({.slot = "diffuse"})};
  MaterialSpec spec;
  spec.maps = {Map({.slot = "speclevel"})};
  MaterialSpec unknown;
  unknown.maps = {Map({.slot = "shininess"})};
  MaterialSpec mask;
  mask.maps = {Map({.slot = "reflection", .cls = "Mask"})};
  MaterialSpec nested;
  nested.cls = "Multi/Sub-Object";
  // The inner material is itself a multi with one valid submaterial, so the nesting is the only
  // thing wrong with it.
  MaterialSpec inner = nested;
  inner.subs = {MaterialSpec{}};
  nested.subs = {inner};
  // Each row has one defect and a piece of the error text it must give. The record numbered 1
  // stands first in its file, where 0 is expected. Some texts are Spanish in a single-byte
  // encoding, so accented letters are written as hex escapes and compared byte for byte.
  const struct {
    const char* name;
    std::string material;
    int sub;
    std::string error;
  } cases[] = {
      {"two bitmaps", Material(twoMaps, 0), 0, "Dos mapas en una ranura"},
      {"speclevel", Material(spec, 0), 0, "speclevel"},
      {"slot", Material(unknown, 0), 0, "Invalid texture map class: 'shininess'"},
      {"mask", Material(mask, 0), 0, "El tipo de mapa 'Mask' est\xE1 sin terminar"},
      {"out of sequence", Material(MaterialSpec{}, 1), 0, "Material fuera de secuencia: 1 != 0"},
      {"multi in multi", Material(nested, 0), 0, "Hay un multimaterial dentro de otro multimaterial: Mat"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadMaterials({c.material}, {0}, {{c.sub}}), nullptr) << c.name;
    EXPECT_NE(std::string(error_).find(c.error), std::string::npos) << c.name << ": " << error_;
  }
  std::vector<std::string> many;
  // The numbers run from 0 to 512 in order, so the sequence check has nothing to object to and the
  // 513th material is stopped by the limit of 512.
  for (int i = 0; i < 513; ++i) many.push_back(Material(MaterialSpec{}, i));
  EXPECT_EQ(ReadMaterials(many, {0}, {{0}}), nullptr);
  EXPECT_NE(std::string(error_).find("M\xE1s de 512 materiales"), std::string::npos) << error_;
}

} // namespace
