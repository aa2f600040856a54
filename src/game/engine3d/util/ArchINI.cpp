/*
 * Keeps one text of [section] key = value lines in a handle from the DataFile functions and puts
 * typed access on top of it. Load and LoadBlock append to that text, the getters and setters look
 * keys up in it, and Save and SaveBlock write it out, as a text file or as a counted list of
 * strings in a CArchIO stream. The Read methods build on the Get methods and put the caller's
 * default in place of a value that is missing; colours and vectors are parsed from the string
 * value. Line numbers start at 1.
 */
#include "game/engine3d/util/ArchINI.h"

#include "game/engine3d/util/ArchFile.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/DataFile.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/engine3d/util/FieldParser.h"
#include "game/global/Maths3D.h"
#include "platform/Paths.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int kIniBlockVersion = 1;
constexpr int kIniValueText = 256;

} // namespace

CArchINI::CArchINI() : dat_(dat_create()) {}

CArchINI::~CArchINI() {
  dat_destroy(dat_);
}

CArchINI* CArchINI::CArchINIFromFile(const char* name, const char* folder) {
  CArchINI* ini = new CArchINI();
  ini->Load(name, folder, false);
  return ini;
}

// Swaps the whole text for a new one, so a pointer got from GetLine must not be used afterwards.
void CArchINI::Clear() {
  dat_destroy(dat_);
  dat_ = dat_create();
}

void CArchINI::MakePath(char* path, const char* name, const char* folder) {
  if (folder)
    path_combine(path, folder, name);
  else
    copy_path(path, name, MAX_RUTA);
}

int CArchINI::Load(const char* name, const char* folder, bool report) {
  char path[MAX_RUTA];
  MakePath(path, name, folder);
  // The current line count is the insert position, so a second file's lines follow those already
  // held instead of replacing them.
  const bool found = dat_load(dat_, path, dat_num_lines(dat_)) == 0;
  if (report) CEngineLog::Info("INI: %s%s", path, found ? "" : " <not found>");
  CEngineLog::Debug1("INI: %s%s", path, found ? " <ok>" : " <not found>");
  return found ? 0 : -1;
}

int CArchINI::Save(const char* name, const char* folder) {
  char path[MAX_RUTA];
  MakePath(path, name, folder);
  char diskPath[MAX_RUTA];
  // The writer takes the path as it is, so the refusal of names outside the game's folder has to
  // happen here.
  if (!arch_make_path(diskPath, path)) return -1;
  // Written through a temporary file, so a failed save never loses the
  // settings that were there.
  AtomicFileWriter writer(diskPath, "w");
  CEngineLog::FileTrace("FILE OPEN: %s [%s] <%s>", diskPath, "wt", writer.File() ? "ok" : "not found");
  if (!writer.File() || dat_save(dat_, writer.File()) != 0) return -1;
  return writer.Commit() ? 0 : -1;
}

int CArchINI::GetBool(const char* section, const char* key, bool* value) {
  int flag;
  if (dat_get_yesno(dat_, section, key, &flag) != 0) return -1;
  *value = flag != 0;
  return 0;
}

int CArchINI::GetInt(const char* section, const char* key, int* value) {
  return dat_get_int(dat_, section, key, value);
}

int CArchINI::GetFloat(const char* section, const char* key, float* value) {
  return dat_get_float(dat_, section, key, value);
}

int CArchINI::GetString(const char* section, const char* key, char* dest, int size) {
  return dat_get_string(dat_, section, key, dest, size);
}

bool CArchINI::ReadBool(const char* section, const char* key, bool def) {
  bool value;
  // The local has no initial value; it is read only after GetBool answered 0 and so has set it.
  return GetBool(section, key, &value) == 0 ? value : def;
}

int CArchINI::ReadInt(const char* section, const char* key, int def) {
  int value;
  return GetInt(section, key, &value) == 0 ? value : def;
}

float CArchINI::ReadFloat(const char* section, const char* key, float def) {
  float value;
  return GetFloat(section, key, &value) == 0 ? value : def;
}

// With a null def a missing key answers null. ReadColor and the vector readers use that to take
// their default silently for a missing key, while a value that does not parse is logged.
char* CArchINI::ReadString(const char* section, const char* key, char* dest, int size, const char* def) {
  if (GetString(section, key, dest, size) == 0) return dest;
  if (!def) return nullptr;
  str_copy_bounded(dest, def, size);
  return dest;
}

unsigned CArchINI::ReadColor(const char* section, const char* key, unsigned def) {
  char text[kIniValueText];
  if (!ReadString(section, key, text, sizeof(text), nullptr)) return def;
  uint8_t r, g, b, a;
  if (procesa_formato(text, "&b&b&b&b", &r, &g, &b, &a) != 4) {
    CEngineLog::Error("Invalid parameter: [%s] %s = %s", section, key, text);
    return def;
  }
  // The components widen to unsigned before the shift, since 255 << 24 does not fit a signed int.
  // "255 128 0 64" gives 0x40FF8000.
  return (static_cast<unsigned>(a) << 24) | (static_cast<unsigned>(r) << 16) | (static_cast<unsigned>(g) << 8) | b;
}

// Parses into a local, so a value such as "1 2" leaves no half-read vector in *out: the whole
// default is taken. def must not be null, but it may point to the same vector as out.
void CArchINI::ReadVector(Vector3* out, const char* section, const char* key, const Vector3* def) {
  char text[kIniValueText];
  Vector3 value;
  if (!ReadString(section, key, text, sizeof(text), nullptr)) {
    *out = *def;
  } else if (procesa_formato(text, "&f&f&f", &value.x, &value.y, &value.z) != 3) {
    CEngineLog::Error("Invalid parameter: [%s] %s = %s", section, key, text);
    *out = *def;
  } else {
    *out = value;
  }
}

void CArchINI::ReadVector2(Vector2* out, const char* section, const char* key, const Vector2* def) {
  char text[kIniValueText];
  Vector2 value;
  if (!ReadString(section, key, text, sizeof(text), nullptr)) {
    *out = *def;
  } else if (procesa_formato(text, "&f&f", &value.x, &value.y) != 2) {
    CEngineLog::Error("Invalid parameter: [%s] %s = %s", section, key, text);
    *out = *def;
  } else {
    *out = value;
  }
}

int CArchINI::SetBool(const char* section, const char* key, bool value) {
  return dat_set_yesno(dat_, section, key, value);
}

int CArchINI::SetInt(const char* section, const char* key, int value) {
  return dat_set_int(dat_, section, key, value);
}

int CArchINI::SetFloat(const char* section, const char* key, float value, int decimals) {
  char text[64];
  bprintf(text, sizeof(text), "%.*f", decimals, value);
  return dat_set_text(dat_, section, key, text);
}

void CArchINI::AddLine(const char* text, int position) {
  dat_insert_line(dat_, text, position < 0 ? dat_num_lines(dat_) : position);
}

// The pointer leads into the object's own text and is good only while that line exists; a line
// that is not there gives null.
const char* CArchINI::GetLine(int line) {
  const LINEA_DAT* entry = dat_get_line(dat_, line);
  return entry ? entry->texto : nullptr;
}

int CArchINI::FindSection(const char* name, int firstLine) {
  return dat_find_section(dat_, name, firstLine);
}

bool CArchINI::GetSectionName(int line, char* dest, int size) {
  // The kind is tested first, so the line fetched below is known to exist.
  if (dat_line_kind(dat_, line) != DAT_SECTION) return false;
  return dat_section_name(dest, dat_get_line(dat_, line)->texto, size) != nullptr;
}

int CArchINI::GetNumLines() {
  return dat_num_lines(dat_);
}

// Layout inside the block: version, line count, then each line as a length-prefixed string. An
// object without lines fails the check, so callers must have at least one.
void CArchINI::SaveBlock(CArchIO* file) {
  ENG_CHECK(GetNumLines());
  file->escr_ini_bloque("INI");
  file->escr_int(kIniBlockVersion);
  file->escr_int(GetNumLines());
  for (int i = 1; i <= GetNumLines(); ++i) {
    const char* text = GetLine(i);
    if (std::strlen(text) > static_cast<size_t>(INI_LOADSAVE_MAXLINE)) {
      // The reader holds no longer line: keep what fits and say so.
      CEngineLog::Error("INI block: line %d cut to %d characters", i, INI_LOADSAVE_MAXLINE);
      // The size counts the terminator: a line of 300 characters keeps 256 and is stored with
      // length 257, exactly what the buffer in LoadBlock takes.
      char cut[INI_LOADSAVE_MAXLINE + 1];
      str_copy_bounded(cut, text, sizeof(cut));
      file->escr_cadena(cut);
    } else {
      file->escr_cadena(text);
    }
  }
  file->escr_fin_bloque("INI");
}

bool CArchINI::LoadBlock(CArchIO* file) {
  ENG_CHECK(!GetNumLines());
  if (file->leer_ini_bloque("INI") != 0) return false;
  int version = -1;
  if (file->leer_int(&version) != 0) return false;
  if (version != kIniBlockVersion) {
    CEngineLog::Error("INI block: unknown version %d", version);
    // Puts the stream itself in error, so whatever the caller reads next fails too instead of
    // taking this block's contents for its own data.
    file->marcar_error();
    return false;
  }
  int count = 0;
  if (file->leer_int(&count) != 0) return false;
  char line[INI_LOADSAVE_MAXLINE + 1];
  // A count larger than the file can satisfy ends at the first string that cannot be read. The
  // lines added until then stay in the object, and the result is false.
  for (int i = 0; i < count && !file->error; ++i) {
    if (file->leer_cadena(line, sizeof(line)) != 0) break;
    AddLine(line, -1);
  }
  file->leer_fin_bloque("INI");
  return !file->error;
}

void save_ini_block(CArchIO* file, CArchINI* ini) {
  file->escr_int(ini ? 1 : 0);
  if (ini) ini->SaveBlock(file);
}

// The caller owns the new object. If its block fails to load, *ini still points to an object with
// the lines read so far, and the failure shows in file->error.
void load_ini_block(CArchIO* file, CArchINI** ini) {
  ENG_CHECK(ini && !(*ini));
  int present = 0;
  if (file->leer_int(&present) != 0 || present == 0) return;
  *ini = new CArchINI();
  (*ini)->LoadBlock(file);
}
