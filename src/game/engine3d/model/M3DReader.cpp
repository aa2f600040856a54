// The M3D model reader: the header, the scene fields, the node records and
// the order of the steps that complete a scene.
#include "game/engine3d/model/M3DReader.h"

#include "game/engine3d/anim/AnimM3D.h"
#include "game/engine3d/model/M3DCache.h"
#include "game/engine3d/model/M3DContext.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/ErrorReporter.h"
#include "game/engine3d/util/FieldParser.h"
#include "game/global/GVar.h"

#include <cstdarg>
#include <cstring>
#include <strings.h>

// Takes effect only for files of version 11 or later, where ReadTransforms then makes the
// "ObjTMAfterWSM" block the node's main transform.
GVarInt gvUseWSM("UseWSM", 0, 0, "Use ObjTMAfterWSM (0/1)");
// A mask of bits. Complete tests bit 2 only inside the branch of bit 1, so 3 allows both node
// passes while 6 runs neither of them.
GVarInt gvOptimizeNodes("OptimizeNodes", 0, 7, "0=none, 1=delete unused nodes, 2=colapse to bip nodes, 4=AniMask, 7=all");
GVarInt gvShowNodesTree("ShowNodesTree", 0, 0, "Show nodes tree at model M3D loading time (0/1)");

CEscena* lee_M3D_Estatica = nullptr;
CEscena* lee_M3D_MainLOD = nullptr;

namespace {

constexpr int kMinVersion = 5;
constexpr int kMaxVersion = 14;
constexpr int kMaxHeader = 31;
constexpr int kMaxForm = 14;
// A frame range beyond this is damage: every table of the file would need
// memory for all of its frames.
constexpr int kMaxFrames = 1 << 20;
// Name of the node ReadBody adds ahead of the file's objects. An object with an empty parent name
// is attached to it.
constexpr char kRootName[] = "_raiz_escena";

// The values follow the order of the names in NodeKindOf, starting at 1 so that 0 can stand for an
// unknown type.
enum NodeKind { kGeometria = 1, kCamara, kLuz, kObjetivo, kDummy, kPortal };

// Answers the position of the name plus one, which must stay equal to the enum: "Luz" is at index
// 2 and gives 3, kLuz. Case counts, and an unknown name gives 0.
int NodeKindOf(const char* text) {
  static const char* const kNames[] = {"Geometria", "Camara", "Luz", "Objetivo", "Dummy", "Portal"};
  for (int i = 0; i < 6; ++i)
    if (!std::strcmp(text, kNames[i])) return i + 1;
  return 0;
}

ColorIntensity ReadColor(M3DContext& c, const char* label) {
  const Vector3 v = c.tok.Vector(label, false);
  return {m3d_color_byte(v.x), m3d_color_byte(v.y), m3d_color_byte(v.z), 0, 1.0f};
}

// Reads the INI that sits beside the model under the same name. When it does not load, the context
// keeps the values it already had. A loaded INI belongs to the context until ReadBody hands it to
// the scene.
void ReadModelIni(M3DContext& c) {
  char iniPath[MAX_RUTA];
  path_combine(iniPath, ".ini", c.path);
  CArchINI* ini = new CArchINI;
  if (ini->Load(iniPath, nullptr, true) != 0) {
    delete ini;
    return;
  }
  c.fileIni = ini;
  // Without a TexturePath entry the model's own folder is used.
  ini->ReadString("Model", "TexturePath", c.texturePath, sizeof c.texturePath, c.folder);
  c.useOpacity = ini->ReadBool("Model", "UseOpacity", true);
  c.useEnvmap = ini->ReadBool("Model", "UseEnvmap", true);
  c.useBumpmap = ini->ReadBool("Model", "UseBumpmap", true);
  c.useGlowmap = ini->ReadBool("Model", "UseGlowmap", true);
  c.preScaleU = ini->ReadFloat("Model", "PreScaleU", 1.0f);
  c.preScaleV = ini->ReadFloat("Model", "PreScaleV", 1.0f);
}

// "[M3D,<form>,ETIQ:<si|no>]", read byte by byte up to the first "]".
void ReadHeader(M3DContext& c) {
  c.in.Push(nullptr, c.path, true);
  char header[kMaxHeader + 1];
  int n = 0;
  for (;;) {
    // Checked before each byte is stored. At most 31 characters go in, which leaves the last of
    // the 32 bytes for the terminator written after the loop.
    if (c.in.Remaining() <= 0 || n == kMaxHeader) lee_datos_throw(kErrInvalidFormat, "\narchivo: '%s'", c.path);
    header[n] = static_cast<char>(c.in.ReadByte());
    if (header[n++] == ']') break;
  }
  header[n] = 0;
  char form[kMaxForm + 1] = "";
  int labels = 0;
  if (procesa_formato(header, "[M3D,&.*t,ETIQ:&(tipo_si_no)l]", kMaxForm, form, &labels) != 2 ||
      (std::strcmp(form, "TXT") != 0 && std::strcmp(form, "BIN") != 0))
    lee_datos_throw(kErrInvalidFormat, "\narchivo: '%s'", c.path);
  c.tok.binary = std::strcmp(form, "BIN") == 0;
  c.tok.labels = labels != 0;
  // The form is known only now that the header is parsed; each later token depends on this setting
  // and on the two flags above.
  c.in.SetBinary(c.tok.binary);
  if (!c.tok.binary || c.tok.labels)
    report_error_text(0, "File exported in text mode:\nM3D: %s\ncab: %s", c.path, header);
}

// Each call consumes its field, so the order of the calls is the file's format and can't be
// changed. Fields nobody needs are still read, to bring the cursor to the next one.
void ReadFileFields(M3DContext& c) {
  M3DTokens& t = c.tok;
  char text[MAX_RUTA];
  if (std::strcmp(t.String("Formato:", text, sizeof text, false), "M3D") != 0) c.Invalid("Formato no v\xE1lido: %s", text);
  c.version = t.Int("Version:");
  if (c.version < kMinVersion || c.version > kMaxVersion) c.Invalid("Versi\xF3n no v\xE1lida: %d", c.version);
  t.String("Generado:", nullptr, 0, false);
  t.String("Fecha:", nullptr, 0, false);
  t.String("Hora:", nullptr, 0, false);
  t.String("Escena:", c.toolScene, sizeof c.toolScene, false);
  c.hasModel = t.Bool("Estatica:");
  if (c.hasModel) t.Int("Frame:");
  c.hasAnim = t.Bool("Animacion:");
  if (c.hasAnim) {
    c.firstFrame = t.Int("Primer_frame:");
    c.lastFrame = t.Int("Ultimo_frame:");
    const int fps = t.Int("Frames_por_segundo:");
    // Times of an animation are frames divided by this rate.
    if (fps < 1) c.Invalid("Frames_por_segundo no v\xE1lido: %d", fps);
    c.fps = static_cast<float>(fps);
    // Computed in 64 bits because the two frames come from the file and their difference may not
    // fit an int. Both ends count: frames 0 to 100 make 101.
    const long long count = static_cast<long long>(c.lastFrame) - c.firstFrame + 1;
    if (count < 1 || count > kMaxFrames) c.Invalid("Frames no v\xE1lidos: %d..%d", c.firstFrame, c.lastFrame);
    c.frameCount = static_cast<int>(count);
  }
  c.objectCount = t.Int("Num_objetos:");
  // An object takes at least one byte, so a count above the bytes left can't be true. This holds
  // before the count sizes the records and the animation.
  if (c.objectCount < 1 || c.objectCount > t.Remaining()) c.Invalid("Num_objetos no v\xE1lido: %d", c.objectCount);

  if (c.estatica && c.hasModel)
    report_error_text(0, "Animation file with model information:\nM3D: %s\nMAX: %s", c.path, c.toolScene);
  if (c.estatica && !c.hasAnim)
    report_error_text(0, "Animation file without animation information:\nM3D: %s\nMAX: %s", c.path, c.toolScene);
  if (!c.estatica && !c.hasModel)
    report_error_text(0, "Model file without model information:\nM3D: %s\nMAX: %s", c.path, c.toolScene);
  if (c.hasAnim && !c.hasModel && !c.estatica) c.Invalid("Animaci\xF3n sin modelo: %s", c.path);
  if (c.hasAnim && c.mainLod) c.Invalid("LOD con animaci\xF3n: %s", c.path);
}

// The ambient and background tables of an animation: read and not used.
void SkipColorTables(M3DContext& c) {
  // The values are dropped, but the tables have to be consumed or the next field would be read
  // from the middle of them.
  std::vector<int> table;
  for (const char* name : {"LuzR", "LuzG", "LuzB"}) c.tok.TableInt(name, c.frameCount, table);
}

void ReadSceneFields(M3DContext& c) {
  if (c.hasModel) c.scene->ambient = ReadColor(c, "LuzAmbiente:");
  if (c.hasAnim) SkipColorTables(c);
  if (c.version >= 6) {
    if (c.tok.Bool("MapaEntorno:")) c.Invalid("MapaEntorno no soportado");
    if (c.hasModel) c.scene->background = ReadColor(c, "ColorFondo:");
    if (c.hasAnim) SkipColorTables(c);
  }
}

// The second block changed its name in version 11, and Transform compares that name when the file
// carries labels. transformA is the one ReadNodeRecord turns into the node's position, rotation
// and scale, so the swap decides which block places the node.
void ReadTransforms(M3DContext& c, M3DNodeRecord& r) {
  r.transformA = c.tok.Transform("pivote_a_mundo");
  r.transformB = c.tok.Transform(c.version < 11 ? "pivote_a_padre" : "ObjTMAfterWSM");
  if (c.version >= 11 && gvUseWSM.value) std::swap(r.transformA, r.transformB);
}

void ReadUserProperties(M3DContext& c, Nodo3D* n) {
  const int lines = c.tok.Int("UserPropBufferLines:");
  // The same bound as for the objects: a line needs at least one byte, so a damaged count stops
  // here instead of driving the loop.
  if (lines < 0 || lines > c.tok.Remaining()) c.Invalid("UserPropBufferLines no v\xE1lido: %d", lines);
  char line[256];
  for (int i = 0; i < lines; ++i) {
    c.tok.String("Line:", line, sizeof line, true);
    // An animation file's properties are not kept, but the line above has already been consumed,
    // which keeps the cursor in step.
    if (c.IsAnimFile()) continue;
    if (!n->UserProp) n->UserProp = new CArchINI;
    n->UserProp->AddLine(line, -1);
  }
}

// Reads one object in file order. The node joins the scene before its fields are read: the parent
// search walks back from it through ant, and if a later field throws, the node is already
// reachable from the scene that the context destroys.
void ReadNodeRecord(M3DContext& c, int index) {
  M3DTokens& t = c.tok;
  M3DNodeRecord& r = c.records[static_cast<size_t>(index)];
  Nodo3D* n = new Nodo3D;
  n->iObjeto = index;
  c.scene->AddNode(n);
  r.node = n;
  r.localToPivot.SetIdentity();

  char name[256], parent[256];
  t.String("Objeto:", name, sizeof name, true);
  if (!*name) c.Invalid("Objeto sin nombre");
  m3d_check_name(name);
  n->Nombre.Set(name);
  t.String("Padre:", parent, sizeof parent, true);
  m3d_check_name(parent);
  Nodo3D* p = nullptr;
  // Walks from the nearest earlier node back to the first, without regard to case. A parent must
  // therefore come before its children in the file, and among equal names the closest one above
  // wins. The first object finds only the root.
  for (Nodo3D* before = n->ant; before && !p; before = before->ant)
    if (before->Nombre.Get() && !strcasecmp(before->Nombre.Get(), *parent ? parent : kRootName)) p = before;
  if (!p) c.Invalid("Padre no encontrado: '%s' (objeto '%s')", parent, name);
  n->SetParent(p);

  const bool exported = t.Bool("Exportado:");
  if (t.Bool("Grupo:")) n->flags |= NODO_GROUP;
  if (t.Bool("Seleccionado:")) n->flags |= NODO_SELECTED;
  if (t.Bool("Oculto:")) n->flags |= NODO_HIDDEN;
  if (t.Bool("HeredarVisible:")) n->flags |= NODO_INHERIT_VISIBLE;
  // Older files lack these fields. Three of the flags store the negative, so a node from such a
  // file casts and receives shadows and is rendered unless something else sets them.
  if (c.version >= 12) {
    if (!t.Bool("CastShadows:")) n->flags |= NODO_NO_CASTSHADOWS;
    if (!t.Bool("RcvShadows:")) n->flags |= NODO_NO_RCVSHADOWS;
    if (!t.Bool("Renderable:")) n->flags |= NODO_NO_RENDER;
    if (t.Bool("BoxMode:")) n->flags |= NODO_BOXMODE;
  }
  if (c.fileIni && !c.fileIni->ReadBool("Model", "CastShadows", true)) n->flags |= NODO_NO_CASTSHADOWS;
  if (c.fileIni && !c.fileIni->ReadBool("Model", "RcvShadows", true)) n->flags |= NODO_NO_RCVSHADOWS;
  m3d_node_read_tests(c, n);
  if (c.version >= 14) ReadUserProperties(c, n);

  // A node that is not exported has no "Tipo:" field; it stays at 0 and reads no geometry, camera,
  // light or portal below.
  int kind = 0;
  r.exported = exported;
  if (exported) {
    char kindText[256];
    t.String("Tipo:", kindText, sizeof kindText, false);
    kind = NodeKindOf(kindText);
    if (!kind) lee_datos_throw(kErrPlainText, "Tipo de nodo no v\xE1lido: '%s'", kindText);
    r.camera = kind == kCamara;
    r.light = kind == kLuz;
  }
  if (c.hasModel) {
    ReadTransforms(c, r);
    n->visibilidad = t.Float("Visible:");
  } else {
    // Files without model data carry no transform block; the identity, with unit scale and sign 1,
    // gives the stretch matrix below defined input.
    r.transformA = {{0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}, {1, 1, 1}, 1.0f};
  }
  n->pos = r.transformA.t;
  n->rot = r.transformA.q;
  n->scale = r.transformA.k;
  affine_stretch_matrix(r.transformA, r.stretch);
  if (c.hasModel && exported) {
    // Targets and dummies fall to the default because nothing more is read for them here.
    switch (kind) {
    case kGeometria: m3d_read_geometry(c, r); break;
    case kCamara: m3d_read_camera(c, r); break;
    case kLuz: m3d_read_light(c, r); break;
    case kPortal: m3d_read_portal(c, r); break;
    default: break;
    }
  }
  if (c.hasAnim) m3d_read_node_animation(c, r);
}

void ReadBody(M3DContext& c) {
  ReadHeader(c);
  ReadFileFields(c);
  CEscena* scene = new CEscena;
  // Stored in the context at once, so that a throw from any later step lets the context's
  // destructor delete the partly built scene.
  c.scene = scene;
  scene->Nombre.Set(c.path);
  scene->FileINI = c.fileIni;
  // The INI now belongs to the scene; clearing the pointer keeps the context's destructor from
  // deleting it a second time.
  c.fileIni = nullptr;
  if (c.hasAnim) {
    scene->animM3D = new AnimM3D;
    scene->animM3D->Nombre.Set(c.name);
    scene->animM3D->SetNodes(c.objectCount, c.frameCount, c.firstFrame);
    scene->animM3D->fps = c.fps;
  }
  // Sized once, before any object is read: ReadNodeRecord keeps a reference into this vector while
  // it works. The root added below has no record.
  c.records.resize(static_cast<size_t>(c.objectCount));
  ReadSceneFields(c);
  m3d_read_materials(c);
  m3d_replace_duplicate_materials(c);

  Nodo3D* root = new Nodo3D;
  root->Nombre.Set(kRootName);
  root->flags = NODO_ROOT;
  // Must come before the loop, since the parent search of the first object needs a node to find.
  scene->AddNode(root);
  for (int i = 0; i < c.objectCount; ++i) ReadNodeRecord(c, i);
  char end[256];
  c.tok.NextLine();
  c.tok.String(nullptr, end, sizeof end, false);
  // The end mark also proves that the fields were read in step: a reader that took too few or too
  // many bytes would not land on it.
  if (std::strcmp(end, "Fin") != 0) c.Invalid("\nesperado: 'Fin'\nencontrado: '%s'", end);
  c.in.Pop();
}

// Turns the raw records into a finished scene. The steps build on each other's results, so their
// order is part of the algorithm. Animation files take the short way: their parents come from the
// loaded model, no root is chosen, and the model-only passes are skipped.
void Complete(M3DContext& c, const char* rootNode) {
  CEscena* scene = c.scene;
  m3d_include_materials(c);
  m3d_apply_tags(c);
  if (c.IsAnimFile()) {
    m3d_parents_from_static(c);
  } else {
    m3d_apply_ini_lists(c);
    m3d_hierarchy_pass(c);
  }
  Nodo3D* root = c.IsAnimFile() ? nullptr : m3d_choose_root(c, rootNode);
  m3d_relative_transforms(c);
  if (c.hasAnim) m3d_relative_animation(c);
  if (root) {
    // Done after the relative transforms and before targets and bind pose, so those later steps
    // see a root that stands at the origin.
    root->flags |= NODO_NO_ANIMPOS;
    root->pos.Set(0, 0, 0);
  }
  m3d_link_targets(c);
  m3d_bind_pose(c);
  if (c.version >= 13) m3d_bind_skins(c);
  // Empties the per-object data; a step that needs the records has to stay above this line.
  c.records.clear();
  m3d_cleaning_pass(c, "3");
  if (c.hasModel && !c.IsAnimFile()) {
    m3d_convert_sprites_and_flares(c);
    m3d_particle_systems(scene, c.mainLod);
  }
  if ((gvOptimizeNodes.value & 1) && !c.IsAnimFile()) {
    m3d_transformless_passes(c);
    if ((gvOptimizeNodes.value & 2) && !c.hasAnim) m3d_collapse_bipeds(c);
  }
  for (Nodo3D* n = scene->primero; n; n = n->sig) m3d_report_duplicates(c, n);
  scene->MergeNodes(false, "(+merge_nodes)");
  m3d_cleaning_pass(c, "4");
  if (c.hasAnim) m3d_join_animation(c);
  m3d_number_nodes(c);
  if (c.IsLod()) m3d_lod_setup(c);
  // Any nonzero value writes the cache, but Read loads from it only when the value is exactly 1.
  // With 1 a file is parsed once and then reused; with another nonzero value it is parsed and
  // written again each time.
  if (c.IsAnimFile() && gvCM3_UseScenes.value != 0) Save_CM3(c.path, scene);
}

// Reads the file; answers the scene, or throws the reader's error with the
// partly built scene deleted.
CEscena* Read(const char* path, const char* rootNode) {
  M3DContext c(path);
  // A cache hit returns before the INI and the file are touched; the context has no scene yet, so
  // its destructor leaves the cached one alone.
  if (c.estatica && gvCM3_UseScenes.value == 1)
    if (CEscena* cached = Load_CM3(path)) return cached;
  CEngineLog::Info("M3D: %s", path);
  ReadModelIni(c);
  ReadBody(c);
  Complete(c, rootNode);
  CEscena* scene = c.scene;
  // Takes the scene away from the context, whose destructor would otherwise delete it on return.
  c.scene = nullptr;
  return scene;
}

} // namespace

// The two globals are copied here once, so the whole read works with the values the caller had set
// at its start.
M3DContext::M3DContext(const char* filePath) : estatica(lee_M3D_Estatica), mainLod(lee_M3D_MainLOD) {
  copy_path(path, filePath);
  path_extract(folder, path, PATH_DRIVE | PATH_FOLDER);
  path_extract(name, path, PATH_NAME);
  copy_path(texturePath, folder);
}

// An unfinished scene holds no reference yet. Taking one and releasing it brings the count from 0
// to 1 and back, which lets Release do the deleting. On success ReadBody and Read have already
// cleared both pointers.
M3DContext::~M3DContext() {
  delete fileIni;
  if (scene) {
    scene->AddRef();
    scene->Release();
  }
  delete fileMaterials;
}

void M3DContext::Invalid(const char* format, ...) {
  char message[256];
  va_list args;
  va_start(args, format);
  vbprintf(message, sizeof message, format, args);
  va_end(args);
  // Passed through "%s" because the message may contain text from the file, whose percent signs
  // must not be taken as formats. The call does not return.
  in.Error("%s", message);
}

// Names the file once, ahead of its first warning; later warnings of the same read follow without
// it.
void M3DContext::Banner() {
  if (!banner) return;
  banner = false;
  CEngineLog::Warning("ERROR: lee_M3D(): '%s'", path);
}

void M3DContext::Warn(const char* format, ...) {
  Banner();
  char message[512];
  va_list args;
  va_start(args, format);
  vbprintf(message, sizeof message, format, args);
  va_end(args);
  CEngineLog::Warning("%s", message);
}

bool M3DContext::IsAnimFile() const { return estatica != nullptr; }
bool M3DContext::IsLod() const { return mainLod != nullptr; }
// A lower-detail model uses the lists of its main model's INI, not of its own.
CArchINI* M3DContext::NodeListIni() const { return mainLod ? mainLod->FileINI : scene->FileINI; }

// Rounds to the nearest step and keeps the low 8 bits: 0.5 gives 128 and 1.0 gives 255. Values
// above 1 wrap instead of saturating, so 2.0 becomes 510 and then 254. The clamp comes first
// because converting a float outside the integer's range is undefined.
unsigned char m3d_color_byte(float component) {
  float v = component * 255.0f + 0.5f;
  if (v < -1e9f) v = -1e9f;
  if (v > 1e9f) v = 1e9f;
  return static_cast<unsigned char>(static_cast<long long>(v) & 0xFF);
}

Nodo3D* m3d_find_node_nocase(CEscena* scene, const char* name) {
  for (Nodo3D* n = scene->primero; n; n = n->sig)
    if (n->Nombre.Get() && !strcasecmp(n->Nombre.Get(), name)) return n;
  return nullptr;
}

// Counts the references that do not come from the node list: each neighbour holds one, and the
// scene holds one on its first node. A node between two others with Refs at 3 answers 1.
int m3d_other_refs(const Nodo3D* n) {
  const bool first = n->escena && n->escena->primero == n;
  return n->Refs - (n->sig ? 1 : 0) - (n->ant ? 1 : 0) - (first ? 1 : 0);
}

CEscena* lee_M3D_try(const char* path, const char* rootNode, char* error, int size) {
  try {
    return Read(path, rootNode);
  } catch (const LeeDatosError& e) {
    CEngineLog::Error("%s%s", error_name(e.code), e.text);
    if (error) bprintf(error, size, "%s%s", error_name(e.code), e.text);
    return nullptr;
  }
}

CEscena* lee_M3D(const char* path, const char* rootNode) {
  try {
    return Read(path, rootNode);
  } catch (const LeeDatosError& e) {
    // Unlike lee_M3D_try, this hands the error to the common report; null is answered only if that
    // call returns.
    lee_datos_report(e);
    return nullptr;
  }
}
