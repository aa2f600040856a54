/*
 * Runs a script of commands that load models into the level, give them animations and change how
 * they are drawn. The lexer keeps one current token in the shared `cl`; the main loop matches it
 * against the command table, steps past it and calls the handler. Handlers take no arguments: they
 * read their operands from `cl` in order and leave it on the first token they did not use. Errors
 * are reported through the lexer, whose count decides when reading stops and whether the whole
 * file is logged as failed.
 */
#include "game/engine3d/world/EngineCommandFile.h"

#include "game/engine3d/model/AnimGrupo.h"
#include "game/engine3d/model/M3DCache.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/util/ArchFile.h"
#include "game/engine3d/util/CmdLex.h"
#include "game/engine3d/util/EngineDebugConsole.h"
#include "game/engine3d/util/EngineFileExists.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/engine3d/util/Lex.h"
#include "game/engine3d/world/Mundo.h"
#include "game/engine3d/world/WorldDummy.h"
#include "game/global/StrUtil.h"

#include <strings.h>

namespace {

constexpr int kModelFlags = ESCENA_COMPARTIR | ESCENA_AUTOINIC | ESCENA_USARANIM | 0x10 | 0x20;
constexpr int kAnimFlags = 3;
// Past this many errors the lexer cancels the rest of the file; reading
// stops there too.
constexpr int kMaxErrors = 20;

// The text goes through "%s" because it can quote the script, where a percent sign would otherwise
// act as a format directive.
void ToDebugOutput(const char* text) { eng_debug_printf("%s", text); }

bool At(int kind) { return cl.tipo == kind; }

// A token of the wrong kind where the command needs another: reported, and
// the command goes no further.
bool Expect(bool ok, const char* check) {
  // The token is not consumed, so the main loop meets it next. The text can be null, hence the
  // empty string.
  if (!ok) lex_message(LEX_ERROR, "invalid operand (%s): %s", check, cl.texto ? cl.texto : "");
  return ok;
}

// Numbers are accepted too, so a model may be named 12. The text is copied before advancing
// because `cl` holds only the current token.
bool ReadName(char* out, int size) {
  if (!Expect(At(CLEX_IDENT) || At(CLEX_CADENA) || At(CLEX_ENTERO) || At(CLEX_REAL), "name")) return false;
  StrCopy(out, cl.texto, size);
  cmd_lex_next();
  return true;
}

// A file of the game's folder: names that leave it are reported, not opened.
bool ReadDataPath(char* out, int size) {
  if (!ReadName(out, size)) return false;
  if (IsRelativeDataPath(out)) return true;
  lex_message(LEX_ERROR, "El path debe ser relativo: %s", out);
  return false;
}

// An unknown name is still consumed, so reading resumes after it; a token of the wrong kind stays
// where it is. Either way the error is reported here, and callers just stop on null.
CModelo* ReadModel() {
  if (!Expect(At(CLEX_IDENT) || At(CLEX_CADENA), "(cl.tipo == CLEX_IDENT) || (cl.tipo == CLEX_CADENA)")) return nullptr;
  CModelo* model = find_model_by_name(cl.texto);
  if (!model) lex_message(LEX_ERROR, "Model not found: %s", cl.texto);
  cmd_lex_next();
  return model;
}

// Takes either $name, the position of a dummy in the world, or three numbers as (x, y, z). `out`
// is written only on success.
bool ReadPosition(Vector3* out) {
  if (cmd_lex_is_char('$')) {
    cmd_lex_next();
    if (!Expect(At(CLEX_IDENT), "cl.tipo == CLEX_IDENT")) return false;
    // A missing world or an empty dummy list ends in the same error as an unknown name.
    WorldDummy* dummy = gMundo && gMundo->GetFirstDummy() ? gMundo->GetFirstDummy()->Find(cl.texto, true, false)
                                                          : nullptr;
    if (!dummy) {
      lex_message(LEX_ERROR, "nodo no encontrado: %s", cl.texto);
      cmd_lex_next();
      return false;
    }
    *out = dummy->Position;
    cmd_lex_next();
    return true;
  }
  double v[3];
  // These calls answer nonzero on failure, so the chain stops at the first operand that does not
  // fit.
  if (cmd_lex_expect_char('(') || cmd_lex_number(&v[0]) || cmd_lex_expect_char(',') || cmd_lex_number(&v[1]) ||
      cmd_lex_expect_char(',') || cmd_lex_number(&v[2]) || cmd_lex_expect_char(')'))
    return false;
  *out = Vector3{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
  return true;
}

// An optional trailing number: present when the next token is one.
float OptionalNumber(float def) {
  // A sign arrives as a token of its own, so -2 starts with '-' and must count as a number here.
  if (!At(CLEX_ENTERO) && !At(CLEX_REAL) && !cmd_lex_is_char('-') && !cmd_lex_is_char('+')) return def;
  double v = def;
  cmd_lex_number(&v);
  return static_cast<float>(v);
}

// Declared ahead because the command table has to follow the handlers it points to, and they use
// OptionalBool.
bool IsCommandName(const char* word);

// An optional trailing boolean: any word there that does not begin the next
// command. A word other than true or false is reported and the default kept.
bool OptionalBool(bool def) {
  // Without the name test, a Load that omits its boolean would swallow the AddAnim that starts the
  // next command.
  if (!At(CLEX_IDENT) || IsCommandName(cl.texto)) return def;
  bool value = def;
  if (strcasecmp(cl.texto, "true") == 0 || strcasecmp(cl.texto, "false") == 0)
    value = strcasecmp(cl.texto, "true") == 0;
  else
    lex_message(LEX_ERROR, "Invalid boolean: %s", cl.texto);
  cmd_lex_next();
  return value;
}

// The loop is set by the animation's name but playback by its index, so an index without a name is
// an error. It plays on channel 0.
void LoopAndPlay(CModelo* model, int index) {
  const char* name = model->obtNombreAnim(index);
  if (!name) {
    lex_message(LEX_ERROR, "Model->obtNombreAnim(index)");
    return;
  }
  model->SetAnimLoop(name, -1.0f, -1.0f);
  model->SetChannelAnim(index, 0);
}

// Operands are name, path, position, then an optional scale (1) and an optional flag (true) for a
// model with nodes of its own. For example, Load Box "box.m3d" (0, 10, 0) 2 false places a model
// at double size and skips MakeNodesUnique.
void CmdLoad() {
  char name[64], path[MAX_RUTA];
  Vector3 position;
  if (!ReadName(name, sizeof name) || !ReadDataPath(path, sizeof path) || !ReadPosition(&position)) return;
  const float scale = OptionalNumber(1.0f);
  const bool unique = OptionalBool(true);
  // Checked only after all the operands are read, so a missing model leaves the lexer at the next
  // command.
  if (!M3DOrCacheExists(path)) {
    lex_message(LEX_ERROR, "Model not found: %s", path);
    return;
  }
  CModelo* model = unique ? create_model_with_node_table(path, nullptr, Vector3{scale, scale, scale}, kModelFlags)
                          : create_model_scaled(path, nullptr, Vector3{scale, scale, scale}, kModelFlags);
  if (!model) {
    lex_message(LEX_ERROR, "Model cannot be read: %s", path);
    return;
  }
  model->Nombre.Set(name);
  model->position = position;
  if (unique) model->MakeNodesUnique();
  // Tested first because a model without animations is valid here, while LoopAndPlay would report
  // an error.
  if (model->obtNombreAnim(0)) LoopAndPlay(model, 0);
}

void CmdAddAnim() {
  CModelo* model = ReadModel();
  char path[MAX_RUTA];
  if (!model || !ReadDataPath(path, sizeof path)) return;
  if (!EngineFileExists(path)) {
    lex_message(LEX_ERROR, "Animation not found: %s", path);
    return;
  }
  if (!crear_animacion(model, path, kAnimFlags)) return;
  // The new animation is taken to be the last of the group, so with three present it is index 2.
  LoopAndPlay(model, model->animGrupo.Count() - 1);
}

void CmdPlayAnim() {
  CModelo* model = ReadModel();
  char anim[64];
  if (!model || !ReadName(anim, sizeof anim)) return;
  if (!Expect(At(CLEX_ENTERO), "cl.tipo == CLEX_ENTERO")) return;
  // Read before advancing, which replaces the token. A negative channel does not get this far, as
  // its '-' is not an integer token.
  const int channel = cl.entero;
  cmd_lex_next();
  if (channel < 0 || channel >= MAX_ANIM_CHANNEL) {
    lex_message(LEX_ERROR, "invalid channel: %d", channel);
    return;
  }
  model->SetChannelAnim(model->FindAnim(anim), channel);
}

void CmdPivotPos() {
  CModelo* model = ReadModel();
  char node[64];
  if (model && ReadName(node, sizeof node)) model->SetPivotFromNode(node);
}

void CmdMergeNodes() {
  if (CModelo* model = ReadModel()) model->Escena->MergeNodes(false, nullptr);
}

// The kind comes before the model: "pantalla" and "modelo" pick the table, in any letter case. An
// unknown kind is reported only after the model has been read, so both operands are consumed.
void CmdMeshEffect() {
  char kind[64];
  if (!ReadName(kind, sizeof kind)) return;
  CModelo* model = ReadModel();
  if (!model) return;
  bool taken;
  if (strcasecmp(kind, "pantalla") == 0) {
    taken = efec_malla_add_screen(model);
  } else if (strcasecmp(kind, "modelo") == 0) {
    taken = efec_malla_add_model(model);
  } else {
    lex_message(LEX_ERROR, "comando no v\xE1lido: %s", kind);
    return;
  }
  // A model the full tables refuse stays in the normal render list.
  if (taken) model->Disable();
}

// A handler starts with `cl` on its first operand. If it gives up halfway, the main loop reports
// the leftover tokens one by one until a word matches a command again.
struct Command {
  const char* name;
  void (*run)();
};
// Names match in any letter case. A name added here also ends an optional boolean before it, so it
// must not be a word such as true or false.
const Command kCommands[] = {
    {"Load", CmdLoad},         {"AddAnim", CmdAddAnim},       {"PlayAnim", CmdPlayAnim},
    {"PivotPos", CmdPivotPos}, {"FUNDIR_NODOS", CmdMergeNodes}, {"EFEC_MALLA", CmdMeshEffect},
};

const Command* FindCommand(const char* word) {
  for (const Command& c : kCommands)
    if (strcasecmp(c.name, word) == 0) return &c;
  return nullptr;
}

bool IsCommandName(const char* word) { return FindCommand(word) != nullptr; }

}  // namespace

void lee_cmd(const char* file) {
  // Data names are relative to the game root, where the program runs.
  const char* path = file;
  // A missing file is no error: the level simply has no commands.
  if (!EngineFileExists(path)) return;
  lex_set_output(ToDebugOutput);
  lex_set_base_folder("");
  if (lex_open_file(path, 1) != 0) return;
  // `cl` outlives the call and may still hold the end-of-input kind from an earlier file, so it is
  // reset before the first read.
  cl.tipo = CLEX_IDENT;
  cmd_lex_next();
  while (!At(CLEX_ERR) && lex_error_count() < kMaxErrors) {
    if (!At(CLEX_IDENT)) {
      lex_message(LEX_ERROR, "no es un comando: %s", cl.texto);
      // Stepping past the bad token is what keeps the loop moving; without it the same error would
      // repeat up to the limit.
      cmd_lex_next();
      continue;
    }
    const Command* command = FindCommand(cl.texto);
    if (!command) {
      lex_message(LEX_ERROR, "comando desconocido: '%s'", cl.texto);
      cmd_lex_next();
      continue;
    }
    cmd_lex_next();
    command->run();
  }
  // Opening the first file resets the count, so it covers this script and the files it includes.
  const bool failed = lex_error_count() > 0;
  lex_close_file(1);
  // A damaged command file is reported; the level goes on without what it
  // could not place.
  if (failed) CEngineLog::Error("lee_cmd(): error procesando '%s'", path);
}
