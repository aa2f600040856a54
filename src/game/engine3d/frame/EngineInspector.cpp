/*
 * Carries out the developer commands typed into the debug console and writes listings of the
 * loaded scenes. A scene is found by the bare name of its file among the registered ones, and its
 * node tree is then printed by recursion from the roots, either briefly to the engine log or with
 * indices, flags and masks to the general log. The joint display switch is the one piece of state
 * kept here; the console flips it and ShowJoints reports it.
 */
#include "game/engine3d/frame/EngineInspector.h"

#include "game/engine3d/frame/EngineServices.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Luz.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineDebugConsole.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/WindowUtils.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/global/StrUtil.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

bool g_showJoints = false;

// Can be called like eng_debug_printf, so dump_scene_registry can be pointed at either one.
int LogNoticeText(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  int n = StrFormatV(text, sizeof text, format, args);
  va_end(args);
  LogText(kLogNotice, text);
  return n;
}

// The class tag decides which type obj3D is cast to, so another skinned class needs its own case
// here.
bool Skinned(const Nodo3D* node) {
  switch (node->clase_obj3D()) {
    case CLASE_OBJ3D_MALLATRI: return static_cast<const MallaTri*>(node->obj3D)->pSkin != nullptr;
    case CLASE_OBJ3D_MALLAD3D: return static_cast<const MallaD3D*>(node->obj3D)->nSkin > 0;
    default: return false;
  }
}

// The "arbol" listing: the nodes below the parent, 4 blanks deeper a level.
void LogTree(CEscena* scene, const Nodo3D* parent, int indent) {
  // The scene's nodes sit in one flat list linked by sig. Each level therefore walks the whole
  // list again and picks the nodes whose padre is its parent.
  for (Nodo3D* n = scene->primero; n; n = n->sig) {
    if (n->padre != parent) continue;
    CEngineLog::System("%*s%s", indent, "", n->Name());
    LogTree(scene, n, indent + 4);
  }
}

// The scene's file name without folder and extension.
void NamePart(const CEscena* scene, char* out) { path_extract(out, scene->Name(), PATH_NAME); }

// The `number`-th registered scene (from 1) whose name part is the name.
CEscena* FindScene(const char* name, int number) {
  char part[kMaxPath];
  for (int i = 0; CEscena* scene = scenes_get(i); ++i) {
    NamePart(scene, part);
    // The number is lowered only on a name match, so it counts matches: with 2, the first match
    // leaves 1 and the search goes on to the second.
    if (strcasecmp(part, name) == 0 && --number == 0) return scene;
  }
  return nullptr;
}


}  // namespace

bool ShowJoints() { return g_showJoints; }

void EngineConsoleCommand(const char* text) {
  if (!text) return;
  eng_debug_printf("\n> cmd: %s", text);
  if (strcasecmp(text, "listar luces") == 0) {
    dump_lights();
  } else if (strcasecmp(text, "listar") == 0) {
    dump_scene_registry(eng_debug_printf);
  } else if (strncasecmp(text, "arbol ", 6) == 0) {
    // Skips the 6 characters of the command and its blank; further blanks are dropped below.
    const char* name = text + 6;
    while (*name == ' ') ++name;
    if (CEscena* scene = FindScene(name, 1)) {
      CEngineLog::System("escena: %*s%s", 0, "", scene->Name());
      LogTree(scene, nullptr, 4);
    }
  } else if (strcasecmp(text, "mem") == 0) {
  } else if (strcasecmp(text, "ver uniones") == 0) {
    g_showJoints = !g_showJoints;
    eng_debug_printf("\nver uniones: %d", g_showJoints ? 1 : 0);
  } else if (strcasecmp(text, "imbecil") == 0 || strcasecmp(text, "idiota") == 0 ||
             strcasecmp(text, "capullo") == 0) {
    eng_debug_printf(Random15() & 1 ? "\nque te zurzan" : "\npirate");
  } else {
    eng_debug_printf("\ncomando no reconocido.");
  }
}

void DumpNodeTree(CEscena* scene, const Nodo3D* parent, int indent) {
  if (!scene) eng_assert_fail("escena", __FILE__, __LINE__);
  for (Nodo3D* n = scene->primero; n; n = n->sig) {
    if (n->padre != parent) continue;
    char name[256];
    // A name of 10 characters at indent 4 makes a width of 16 and gets 32 blanks of padding;
    // beyond a width of 48 the padding stays 0 and the columns move right.
    int width = StrFormat(name, sizeof name, "%*s%s", indent + 2, "", n->Name());
    // The numbers start near column 50.
    LogPrint("%s%*s  %3d %3d %3d  c:%-8s  f:%08X  a:%04X%s\n", name, std::max(0, 48 - width), "", n->iObjeto,
             n->iNodeTab, n->iNodeXRef, obj3d_type_name(n->clase_obj3D()), n->flags, n->animMask & 0xFFFF,
             Skinned(n) ? "  [skin]" : "");
    DumpNodeTree(scene, n, indent + 2);
  }
}

void ModelInfo(const char* name, int number) {
  CEscena* scene = FindScene(name ? name : "", number);
  if (!scene) {
    LogError("Modelo no encontrado: %s\n", name ? name : "");
    return;
  }
  LogPrint("\nEscena: %s\n", scene->Name());
  DumpNodeTree(scene, nullptr, 0);
  LogPrint("\n");
}

void ListModels() { dump_scene_registry(LogNoticeText); }
