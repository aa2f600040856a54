#pragma once
// The reading context of one M3D file, shared by the reader's sections:
// header and nodes, materials, object records, node clean-up and node
// tables. One file is read at a time.

#include "game/engine3d/model/M3DTokens.h"
#include "game/engine3d/util/AffineDecompose.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/engine3d/util/LeeDatos.h"

#include <string>
#include <vector>

class CArchINI;
class CEscena;
class CMaterial;
class CMaterialList;
class Nodo3D;

constexpr int MAX_MAT_M3D = 512;
constexpr int MAX_MAT_ESCENA = 256;

// One skinned vertex of a node record: up to three bones (indices into the
// record's bone names) and their weights.
struct M3DSkinVertex {
  int count = 0;
  int bone[3] = {};
  float weight[3] = {};
};

// What the reader keeps of one object of the file until the scene is done.
struct M3DNodeRecord {
  Nodo3D* node = nullptr;
  AffineParts transformA{};
  AffineParts transformB{};
  Matrix4 stretch{};
  Matrix4 localToPivot{};
  std::string link1, link2; // target or portal sides ("" for none)
  std::vector<std::string> bones;
  std::vector<M3DSkinVertex> skin;
  bool exported = false;
  bool camera = false, light = false;
  // Track set 1 of an animated node, per frame, in world space until the
  // keys are made parent-relative.
  std::vector<Vector3> animPos;
  std::vector<Quaternion> animRot;
};

// An entry of the file's material table: the material of a material number
// and submaterial number (-1 for a top-level material).
struct M3DMaterialEntry {
  CMaterial* material;
  int number;
  int sub;
  bool used;
};

struct M3DContext {
  explicit M3DContext(const char* filePath);
  ~M3DContext();
  M3DContext(const M3DContext&) = delete;
  M3DContext& operator=(const M3DContext&) = delete;

  // Throws the reader's error for input the reader does not accept.
  [[noreturn]] void Invalid(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The file's banner line, before its first geometry warning.
  void Banner();
  // A geometry warning, after the banner.
  void Warn(const char* format, ...) __attribute__((format(printf, 2, 3)));

  bool IsAnimFile() const;
  bool IsLod() const;
  // The INI whose node lists apply: the main model's while a LOD is read.
  CArchINI* NodeListIni() const;

  char path[MAX_RUTA] = "";
  char folder[MAX_RUTA] = "";
  char name[MAX_RUTA] = "";
  char texturePath[MAX_RUTA] = "";
  char toolScene[MAX_RUTA] = "";
  LeeDatos in;
  M3DTokens tok{in};
  int version = 0;
  bool hasModel = false;
  bool hasAnim = false;
  int firstFrame = 0, lastFrame = 0, frameCount = 0;
  float fps = 25.0f;
  int objectCount = 0;
  CArchINI* fileIni = nullptr; // owned until the scene takes it
  CEscena* scene = nullptr;    // one reference held while reading
  CEscena* estatica = nullptr;
  CEscena* mainLod = nullptr;
  bool useOpacity = true, useEnvmap = true, useBumpmap = true, useGlowmap = true;
  float preScaleU = 1.0f, preScaleV = 1.0f;
  bool banner = true;
  CMaterialList* fileMaterials = nullptr;
  std::vector<M3DMaterialEntry> materials;
  std::vector<M3DNodeRecord> records;
};

// Sections of the reader, in the order they run.
void m3d_read_materials(M3DContext& c);
void m3d_replace_duplicate_materials(M3DContext& c);
// The material of a face's (material, submaterial), or null; marks it used.
CMaterial* m3d_find_material(M3DContext& c, int number, int sub);
void m3d_include_materials(M3DContext& c);

void m3d_read_geometry(M3DContext& c, M3DNodeRecord& r);
void m3d_read_camera(M3DContext& c, M3DNodeRecord& r);
void m3d_read_light(M3DContext& c, M3DNodeRecord& r);
void m3d_read_portal(M3DContext& c, M3DNodeRecord& r);
void m3d_read_node_animation(M3DContext& c, M3DNodeRecord& r);
// The position and rotation keys of every animated node become
// parent-relative, frame by frame.
void m3d_relative_animation(M3DContext& c);
// Joins the animation read to the static scene, or to the model itself.
void m3d_join_animation(M3DContext& c);
void m3d_link_targets(M3DContext& c);
void m3d_convert_sprites_and_flares(M3DContext& c);

// Node clean-up.
void m3d_check_name(char* name);
void m3d_node_read_tests(M3DContext& c, Nodo3D* n);
void m3d_apply_tags(M3DContext& c);
void m3d_apply_ini_lists(M3DContext& c);
void m3d_hierarchy_pass(M3DContext& c);
void m3d_parents_from_static(M3DContext& c);
Nodo3D* m3d_choose_root(M3DContext& c, const char* rootNode);
void m3d_relative_transforms(M3DContext& c);
void m3d_bind_pose(M3DContext& c);
void m3d_bind_skins(M3DContext& c);
void m3d_cleaning_pass(M3DContext& c, const char* pass);
void m3d_transformless_passes(M3DContext& c);
void m3d_collapse_bipeds(M3DContext& c);
void m3d_report_duplicates(M3DContext& c, Nodo3D* n);

// Node tables.
void m3d_number_nodes(M3DContext& c);
void m3d_lod_setup(M3DContext& c);

// Helpers.
Nodo3D* m3d_find_node_nocase(CEscena* scene, const char* name);
int m3d_other_refs(const Nodo3D* n);
unsigned char m3d_color_byte(float component);
// The integer of the first "(<+>parameter=N" in a node name (the parameter
// without case, blanks allowed around it).
bool m3d_name_parameter(const char* name, const char* parameter, int* value);
