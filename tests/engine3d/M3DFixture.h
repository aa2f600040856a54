/*
 * Builds model text from the inside out: spec structs with usable defaults become strings, maps
 * going into materials, meshes into nodes, and materials and nodes into a whole file. Records are
 * told apart by their order as well as their labels, so the builders append lines in a fixed
 * sequence and take counts from the lists they write. The test fixture stores such text in its
 * folder, reads it back as a scene and holds a reference until teardown. Scenes can then be
 * flattened to text, which lets two of them be compared as plain strings.
 */
#pragma once

// Small M3D files written by the tests (text form with labels, version 14
// unless a test asks otherwise), a working folder for them, and the reader
// run on them without ending the program.

#include "RenderFixture.h"
#include "ReportCapture.h"
#include "support/TempDir.h"

#include "game/engine3d/model/M3DReader.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/filesys/Packs.h"
#include "game/global/GVar.h"
#include "game/global/GVarsCore.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace m3d {

// Nine significant digits are enough for a 32-bit float to read back as the same value; 0.1f, for
// example, becomes 0.100000001.
inline std::string F(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// A transform block at `pos` (file axes: Z up) turned by `angle` about the
// file's `axis`, with stretch factors `scale`.
inline std::string Transform(const char* name, const std::string& pos = "0 0 0", const std::string& rot = "0 0 1 0",
                             const std::string& scale = "1 1 1") {
  // The sign stays 1 and the rotation of the stretch axes has angle 0, so the factors in scale act
  // along unturned axes.
  return std::string("MT: ") + name + "\nMT_Pos: " + pos + "\nMT_Signo: 1\nMT_Rot: " + rot +
         "\nMT_RotEsc: 0 0 1 0\nMT_Esc: " + scale + "\n";
}

struct MapSpec {
  std::string slot = "diffuse";
  std::string name = "map";
  std::string cls = "Bitmap";
  std::string bitmap = "tex.tga";
  std::string filter = "si";
  std::string subMaps; // nested map records
};

// Nesting works by text: pass the result of one call as subMaps of another whose class takes
// sub-maps.
inline std::string Map(const MapSpec& m) {
  std::string s = "Mapa: " + m.slot + "\n";
  // These two slots are complete after their first line; a name or class set in the spec is
  // ignored.
  if (m.slot == "nulo" || m.slot == "otro") return s;
  s += "Nombre: \"" + m.name + "\"\nClase: \"" + m.cls + "\"\nCantidad: 0.5\n";
  if (m.cls == "Bitmap")
    s += "Bitmap: \"" + m.bitmap +
         "\"\nTileU: si\nTileV: no\nEspejoU: no\nEspejoV: si\nUVGen: si\nTipo: UVW\nDesplazU: 0.25\nDesplazV: 0.5\n"
         "EscalaU: 2\nEscalaV: 3\nAngulo: 0.75\nTexInvert: no\nFilter: " +
         m.filter + "\n";
  // The count is taken from the nested text by finding its record labels: two simple records
  // joined together give 2, empty text gives 0.
  int subs = 0;
  for (size_t at = m.subMaps.find("Mapa:"); at != std::string::npos; at = m.subMaps.find("Mapa:", at + 1)) ++subs;
  return s + "NumSubTexmaps: " + std::to_string(subs) + "\n" + m.subMaps;
}

struct MaterialSpec {
  std::string name = "Mat";
  std::string cls = "Standard";
  bool valid = true;
  std::string diffuse = "1 0.5 0";
  float transparency = 0.0f;
  float selfIllum = 0.0f;
  bool twoSided = false;
  std::string transparencyType = "Filter";
  // Finished records from Map, written out unchanged, whereas subs holds specs that Material still
  // has to render and number.
  std::vector<std::string> maps;
  // A vector of the type being defined is allowed as a member since C++17, which lets materials
  // nest to any depth.
  std::vector<MaterialSpec> subs;
};

// Calls itself for sub-materials with top off, which changes only the opening label. Their numbers
// start again from 0 inside each parent.
inline std::string Material(const MaterialSpec& m, int number, bool top = true) {
  std::string s = top ? "Material: " + std::to_string(number) + "\n" : "Submaterial: " + std::to_string(number) + "\n";
  s += std::string("Valido: ") + (m.valid ? "si" : "no") + "\n";
  // An invalid material keeps its number but ends here, so it still occupies a place in the count
  // of its parent or file.
  if (!m.valid) return s;
  s += "Nombre: \"" + m.name + "\"\nClase: \"" + m.cls + "\"\nAmbient: 0.2 0.2 0.2\nDiffuse: " + m.diffuse +
       "\nSpecular: 1 1 1\nShine: 0.25\nShineStrength: 0.5\nTransparency: " + F(m.transparency) + "\n";
  // Shading, self-illumination and sidedness are written for the Standard class alone; with
  // another class those spec fields have no effect.
  if (m.cls == "Standard")
    s += "Shading: Blinn\nSelfIllum: " + F(m.selfIllum) + "\nTwoSided: " + (m.twoSided ? "si" : "no") +
         "\nFaceMap: no\nTransparencyType: " + m.transparencyType + "\n";
  s += "Mapas: " + std::to_string(m.maps.size()) + "\n";
  for (const std::string& map : m.maps) s += map;
  s += "Submateriales: " + std::to_string(m.subs.size()) + "\n";
  for (size_t i = 0; i < m.subs.size(); ++i) s += Material(m.subs[i], static_cast<int>(i), false);
  return s;
}

// A mesh record: vertices "x y z" in file axes, faces "a b c s", an optional
// skin (per vertex: "k" then k lines "Bone: \"name\" weight").
struct MeshSpec {
  std::vector<std::string> verts{"0 0 0", "1 0 0", "0 1 0"};
  std::vector<std::string> faces{"0 1 2 0"};
  std::vector<std::string> uvs{"0 0", "1 0", "0 1"};
  int material = 0;
  std::string color = "0.5 0.25 1";
  // Leave empty for a mesh without skin; otherwise give one entry per vertex, since the record
  // announces the vertex count and not the size of this list.
  std::vector<std::string> skin;
  std::string localToPivot = Transform("local_a_pivote");
};

// The defaults give a single textured triangle. Face indices count from 0 and must stay inside
// verts, as nothing here checks them.
inline std::string Mesh(const MeshSpec& m) {
  std::string s = "TipoGeom: Malla\nNumVerts: " + std::to_string(m.verts.size()) +
                  "\nNumTVerts: " + std::to_string(m.uvs.size()) + "\nNumCaras: " + std::to_string(m.faces.size()) +
                  "\nDefMalla: no\n" + m.localToPivot + "Material: " + std::to_string(m.material) +
                  "\nColorMalla: " + m.color + "\n";
  for (size_t i = 0; i < m.verts.size(); ++i) s += std::to_string(i) + ": " + m.verts[i] + "\n";
  s += std::string("Physique: ") + (m.skin.empty() ? "no" : "si") + "\n";
  if (!m.skin.empty()) {
    s += "Version: 0\nPhyVersion: 1\nNumVert: " + std::to_string(m.verts.size()) + "\n";
    for (size_t i = 0; i < m.skin.size(); ++i) s += std::to_string(i) + ": " + m.skin[i] + "\n";
  }
  for (size_t i = 0; i < m.faces.size(); ++i) s += std::to_string(i) + ": " + m.faces[i] + "\n";
  for (size_t i = 0; i < m.uvs.size(); ++i) s += std::to_string(i) + ": " + m.uvs[i] + "\n";
  // Texture faces reuse the vertex indices, so uvs needs an entry for each index the faces use.
  // Cutting at the last space drops the fourth number: "0 1 2 0" becomes "0 1 2". With no uvs the
  // whole block is left out.
  if (!m.uvs.empty())
    for (size_t i = 0; i < m.faces.size(); ++i) s += std::to_string(i) + ": " + m.faces[i].substr(0, m.faces[i].rfind(' ')) + "\n";
  // One normal per face corner, labelled with its vertex index and pointing up the file's Z
  // whatever the face's real direction. The face "0 1 2 0" gives three lines, for 0, 1 and 2.
  for (const std::string& f : m.faces) {
    int a = 0, b = 0, c = 0;
    std::sscanf(f.c_str(), "%d %d %d", &a, &b, &c);
    for (int v : {a, b, c}) s += std::to_string(v) + ": 0 0 1\n";
  }
  return s;
}

struct NodeSpec {
  std::string name;
  std::string parent = "_raiz_escena";
  std::string type = "Dummy"; // "" for a node that is not exported
  std::string pos = "0 0 0";
  std::string rot = "0 0 1 0";
  std::string scale = "1 1 1";
  bool hidden = false;
  bool renderable = true;
  bool group = false;
  std::vector<std::string> userProps;
  // Text placed last in the node, such as the result of Mesh; it has to suit the type given above.
  std::string object; // the object record that follows
};

// An empty type turns the export flag off and drops the type line, but transforms, visibility and
// object text are still written.
inline std::string Node(const NodeSpec& n) {
  std::string s = "Objeto: \"" + n.name + "\"\nPadre: \"" + n.parent + "\"\nExportado: " + (n.type.empty() ? "no" : "si") +
                  "\nGrupo: " + (n.group ? "si" : "no") + "\nSeleccionado: no\nOculto: " + (n.hidden ? "si" : "no") +
                  "\nHeredarVisible: si\nCastShadows: si\nRcvShadows: si\nRenderable: " + (n.renderable ? "si" : "no") +
                  "\nBoxMode: no\nUserPropBufferLines: " + std::to_string(n.userProps.size()) + "\n";
  for (const std::string& line : n.userProps) s += "Line: \"" + line + "\"\n";
  if (!n.type.empty()) s += "Tipo: " + n.type + "\n";
  // Both transforms get the same values, so the node's placement does not depend on which of them
  // is used.
  s += Transform("pivote_a_mundo", n.pos, n.rot, n.scale) + Transform("ObjTMAfterWSM", n.pos, n.rot, n.scale);
  return s + "Visible: 1\n" + n.object;
}

// The header and end marker are plain fields, so a test can also write a file with a different
// opening or ending.
struct FileSpec {
  int version = 14;
  std::vector<std::string> materials;
  std::vector<std::string> nodes;
  std::string header = "[M3D,TXT,ETIQ:si]";
  std::string end = "Fin";
};

inline std::string File(const FileSpec& f) {
  std::string s = f.header + "\nFormato: M3D\nVersion: " + std::to_string(f.version) +
                  "\nGenerado: test\nFecha: today\nHora: now\nEscena: test.max\nEstatica: si\nFrame: 0\nAnimacion: no\n"
                  "Num_objetos: " + std::to_string(f.nodes.size()) + "\nLuzAmbiente: 0.5 0.25 1\n";
  // The environment map and background colour are written from version 6 on; a version 5 file goes
  // straight from ambient light to materials.
  if (f.version >= 6) s += "MapaEntorno: no\nColorFondo: 0 0 0.5\n";
  s += "Materiales: " + std::to_string(f.materials.size()) + "\n";
  for (const std::string& m : f.materials) s += m;
  for (const std::string& n : f.nodes) s += n;
  return s + f.end + "\n";
}

} // namespace m3d

// A fresh working folder without a data pack, and the reader run on files
// written there; every scene read is released at the end of the test.
class M3DTest : public ::testing::Test {
protected:
  void SetUp() override { OpenPackFile("Data", "", 0); }
  void TearDown() override {
    // Gives back the one reference that Keep took for each entry in the list.
    for (CEscena* s : scenes_) s->Release();
    ClosePacks();
  }

  // Creates the parent folders one level at a time: for "a/b/c.m3d" first "a", then "a/b". A name
  // without a slash needs none.
  void Put(const std::string& name, const std::string& bytes) {
    std::string path = dir_.Path();
    for (size_t at = name.find('/'); at != std::string::npos; at = name.find('/', at + 1))
      std::filesystem::create_directories(path + "/" + name.substr(0, at));
    WriteWholeFile(dir_.File(name), bytes);
  }

  // The scene read from `text` as `name`, or null with the error in error_.
  CEscena* Read(const std::string& text, const char* name = "model.m3d", const char* root = nullptr) {
    Put(name, text);
    return ReadFile(name, root);
  }
  // The name is passed on as given, relative to the working folder, while Put writes beneath dir_.
  // Use this directly for a file that is already there.
  CEscena* ReadFile(const char* name, const char* root = nullptr) {
    // Clears the text of an earlier failed read, so error_ speaks only for this one.
    error_[0] = 0;
    CEscena* scene = lee_M3D_try(name, root, error_, sizeof error_);
    if (scene) Keep(scene);
    return scene;
  }
  // Takes its own reference, so a scene obtained by other means can be handed over too. It must
  // not be null, and keeping it twice is balanced by two releases.
  CEscena* Keep(CEscena* scene) {
    scene->AddRef();
    scenes_.push_back(scene);
    return scene;
  }

  ScopedTempDir dir_;
  ReportCapture reports_;
  char error_[256] = "";
  std::vector<CEscena*> scenes_;
};

#include "game/engine3d/collision/Portal.h"
#include "game/engine3d/fx/Flare.h"
#include "game/engine3d/render/Grafico2D.h"
#include "game/engine3d/fx/SistPart.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/scene/Grafico3D.h"
#include "game/engine3d/scene/Luz.h"
#include "game/engine3d/scene/MallaTri.h"

// Appends printf-style text to out; the compiler checks each format.
__attribute__((format(printf, 2, 3))) inline void AppendFormatted(std::string& out, const char* format, ...) {
  // A call adds at most 511 characters, as vsnprintf cuts off the rest; longer output has to be
  // put together from several calls.
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  out += line;
}

// Everything a scene read from a model holds, as text: two scenes that dump
// equally are equal node for node, object for object and float for float.
inline std::string DumpScene(CEscena* scene) {
  std::string out;
  // The same nine digits as in F, so floats with different values never dump alike.
  auto v3 = [&](const Vector3& v) { AppendFormatted(out, " (%.9g %.9g %.9g)", v.x, v.y, v.z); };
  // Materials appear by name and settings, not by address, because two separate reads allocate
  // different objects for the same content.
  auto mat = [&](const CMaterial* m) {
    if (!m) return AppendFormatted(out, " mat:-");
    AppendFormatted(out, " mat:%s [%d %d]", m->Nombre.Str(), m->params.diffuse.a, m->params.atrib);
  };
  AppendFormatted(out, "ambient %d %d %d bg %d %d %d\n", scene->ambient.r, scene->ambient.g, scene->ambient.b, scene->background.r,
      scene->background.g, scene->background.b);
  for (int i = 0; i < scene->TabMaterial.n; ++i) mat(scene->TabMaterial.p[i]);
  out += "\n";
  // Nodes are dumped in list order, one line each, with the parent given by name. The same nodes
  // linked in another order therefore count as a difference.
  for (Nodo3D* n = scene->primero; n; n = n->sig) {
    AppendFormatted(out, "%s <%s> f%08X o%d t%d x%d m%08X", n->Name(), n->padre ? n->padre->Name() : "-", n->flags, n->iObjeto,
        n->iNodeTab, n->iNodeXRef, n->animMask);
    v3(n->pos);
    AppendFormatted(out, " q(%.9g %.9g %.9g %.9g)", n->rot.x, n->rot.y, n->rot.z, n->rot.w);
    // Object classes without a case add nothing, so for them only the node's own fields are
    // compared.
    switch (n->clase_obj3D()) {
    case CLASE_OBJ3D_MALLATRI: {
      const MallaTri* m = static_cast<const MallaTri*>(n->obj3D);
      AppendFormatted(out, " mesh %d %d %d", m->nVert, m->nTVert, m->nTri);
      for (int i = 0; i < m->nVert; ++i) v3(m->pVert[i]);
      for (int i = 0; i < m->nTVert; ++i) AppendFormatted(out, " t(%.9g %.9g)", m->pTVert[i].u, m->pTVert[i].v);
      for (int i = 0; i < m->nTri; ++i) {
        const TriMalla& t = m->pTri[i];
        AppendFormatted(out, " [%d %d %d", t.v[0], t.v[1], t.v[2]);
        // Texture indices appear only when the mesh has texture vertices, so their presence is
        // itself part of the comparison.
        if (m->pTVert) AppendFormatted(out, "/%d %d %d", t.tv[0], t.tv[1], t.tv[2]);
        for (const Vector3& nv : t.normal) v3(nv);
        mat(t.material);
        AppendFormatted(out, "]");
      }
      // The test for a skin sits in the loop condition: a mesh without one skips the loop
      // entirely.
      for (int i = 0; m->pSkin && i < m->nVert; ++i) {
        const SkinEntry& s = m->pSkin[i];
        AppendFormatted(out, " s%d", s.nBones);
        for (int j = 0; j < s.nBones; ++j) AppendFormatted(out, " %d:%.9g", s.bone[j], s.weight[j]);
      }
      break;
    }
    case CLASE_OBJ3D_CAMARA: {
      const Camara* c = static_cast<const Camara*>(n->obj3D);
      v3(c->position);
      v3(c->target);
      AppendFormatted(out, " cam %.9g %.9g %.9g", c->fov, c->nearClip, c->farClip);
      break;
    }
    case CLASE_OBJ3D_LUZ: {
      const Luz* l = static_cast<const Luz*>(n->obj3D);
      AppendFormatted(out, " luz %d %d %d %d %d %d %.9g %.9g %.9g %.9g %.9g %.9g %s", l->kind, l->shadow, l->activa, l->color[0],
          l->color[1], l->color[2], l->intensity, l->attenStart, l->attenEnd, l->hotspot, l->falloff, l->multiplier,
          l->nodo_objetivo ? l->nodo_objetivo->Name() : "-");
      v3(l->position);
      v3(l->direction);
      break;
    }
    case CLASE_OBJ3D_PORTAL: {
      const Portal* p = static_cast<const Portal*>(n->obj3D);
      AppendFormatted(out, " portal %.9g %.9g %s %s", p->Ancho, p->Alto, p->Lado[0] ? p->Lado[0]->Name() : "-",
          p->Lado[1] ? p->Lado[1]->Name() : "-");
      break;
    }
    case CLASE_OBJ3D_GRAFICO3D: {
      const Grafico3D* g = static_cast<const Grafico3D*>(n->obj3D);
      AppendFormatted(out, " sprite %.9g %.9g", g->width, g->height);
      mat(g->Mat);
      break;
    }
    case CLASE_OBJ3D_FLARE: {
      // A flare is described through the material of its graphic, so both must be set by the time
      // a scene is dumped.
      const Flare* f = static_cast<const Flare*>(n->obj3D);
      const CMaterial* m = f->graphic->Mat;
      AppendFormatted(out, " flare %.9g %s %s %d %d", f->width, m->obt_Nombre_mapa(MAPA_TEXTURA), m->obt_Nombre_mapa(MAPA_OPACIDAD),
          m->params.orig, m->params.dest);
      break;
    }
    default: break;
    }
    out += "\n";
  }
  return out;
}

// Copies a folder of the sample data into the working folder.
inline void CopySample(const char* folder) {
  // OLVEX_SAMPLE_DATA must be set before this runs. The folder name serves twice, below the sample
  // root as source and relative to the working folder as destination.
  const std::string from = std::string(std::getenv("OLVEX_SAMPLE_DATA")) + "/" + folder;
  CopyTreeAsInstalled(from, folder);
}

// A fresh working folder holding the sample's models and bmp folders, read
// through the file layer as the game reads them; the packs close when it goes.
class SampleModelsFolder {
public:
  // dir_ is constructed before this body runs, so the copies land in the fresh folder. The
  // destructor body likewise closes the packs before dir_ is destroyed.
  SampleModelsFolder() {
    CopySample("Models");
    CopySample("bmp");
    OpenPackFile("Data", "", 0);
  }
  ~SampleModelsFolder() { ClosePacks(); }

private:
  ScopedTempDir dir_;
};
