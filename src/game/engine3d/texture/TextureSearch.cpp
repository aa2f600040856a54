// The texture search tables and the search for a map's texture file: the DDS
// cache, the extension rules, the "bmp/" subfolder, the search folders and
// numbered frame sequences.

#include "game/engine3d/texture/MapaMat.h"

#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/util/ArchFile.h"
#include "game/engine3d/util/EngineFileExists.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/global/GVar.h"
#include "game/global/Log.h"

#include <cstdio>
#include <cstring>
#include <string>

// Resolves a map's texture name to a file that exists, trying places from most to least preferred
// and stopping at the first hit. Two global tables steer it, one of folders and one of path
// templates; both are filled from the front, and their first empty entry ends every scan. Settings
// text is translated into templates when a rule is added, and the search expands them against the
// texture name later. The result is kept in the map itself: the path, a frame template when the
// texture is animated, and a state telling that nothing was found.
GVarInt gvDDS_UseTextures("DDS_UseTextures", 0, 1, "Read DDS Textures (0/1)");

char RutasTexturas[MAX_RUTAS_TEXTURAS][260];
// Holds templates in the "&" form that ExpandTemplate reads, not the "<n>" form in which rules are
// given.
char ExtensTexturas[MAX_EXTENS_TEXTURAS][260];

namespace {

// Longest path the expanded template may give, its terminator left out.
constexpr int kMaxTemplatePath = 259;

// Expands a path template (&U &D &N &E, "&&") when the result fits a path;
// false otherwise, so that long names from files are "not found", not fatal.
bool ExpandTemplate(std::string& out, const char* path, const char* templ) {
  if (std::strlen(path) > kMaxTemplatePath) return false;
  char d[256], f[256], n[256], e[256];
  path_split(path, d, f, n, e);
  // The length is added up before path_template runs, because that call writes into a fixed
  // buffer.
  size_t length = 0;
  for (const char* p = templ; *p; ++p) {
    if (*p != '&') {
      ++length;
      continue;
    }
    // The 0x20 bit folds capitals, so "&N" and "&n" are the same; "&" already has that bit. A lone
    // "&" at the end reads the terminator, which becomes a space and is refused before the loop
    // can step past the end.
    switch (*++p | 0x20) {
    case 'u': length += std::strlen(d); break;
    case 'd': length += std::strlen(f); break;
    case 'n': length += std::strlen(n); break;
    case 'e': length += std::strlen(e); break;
    case '&' | 0x20: ++length; break;
    default: return false;
    }
  }
  if (length > kMaxTemplatePath) return false;
  char dest[MAX_RUTA];
  path_template(dest, path, templ);
  out = dest;
  return true;
}

// Whether a data file of that name exists; names the file layer refuses
// (absolute, "..") count as missing.
bool DataFileExists(const std::string& name) {
  return !name.empty() && name.size() <= kMaxTemplatePath && IsRelativeDataPath(name.c_str()) &&
         EngineFileExists(name.c_str());
}

// A printf template whose literal parts keep any "%" as text.
std::string EscapePercent(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

// The candidate, or its ".alpha" variant for an opacity map, when it exists.
bool TryCandidate(const std::string& candidate, bool opacity, std::string& found) {
  std::string name = candidate;
  // For an opacity map "dds/wall.dds" becomes "dds/wall.alpha.dds", and the plain file is not
  // accepted in its place.
  if (opacity && !ExpandTemplate(name, candidate.c_str(), "&U&D&N.alpha&E")) return false;
  if (!DataFileExists(name)) return false;
  found = name;
  return true;
}

// Only warns; the older file is still used. Nothing is reported unless both files can be examined.
void WarnIfOlder(const std::string& found, const char* source) {
  if (!source) return;
  ArchStat a{}, b{};
  if (!IsRelativeDataPath(source) || arch_stat_pack(found.c_str(), &a) != 0 || arch_stat_pack(source, &b) != 0)
    return;
  if (a.modified < b.modified)
    CEngineLog::Warning("WARN: [%s] is older than [%s]", path_find_name(found.c_str()), path_find_name(source));
}

// The frame-0 file of a numbered sequence "<folder><name>0000<ext>".
bool FindNumberedSequence(const char* name, const char* subfolder, std::string& templ, std::string& frame0) {
  char d[256], f[256], n[256], e[256];
  path_split(name, d, f, n, e);
  // "maps/wall.tga" with "bmp/" gives "maps/bmp/wall%04d.tga" and frame 0 "maps/bmp/wall0000.tga".
  // Escaping the other parts leaves "%04d" as the only conversion, which the snprintf below relies
  // on.
  templ = EscapePercent(std::string(d) + f + subfolder + n) + "%04d" + EscapePercent(e);
  if (templ.size() > kMaxTemplatePath) return false;
  char first[MAX_RUTA * 2];
  std::snprintf(first, sizeof first, templ.c_str(), 0);
  frame0 = first;
  return DataFileExists(frame0);
}

} // namespace

// Without search the DDS cache, the extension rules and the "not found" warning are skipped, but
// the name itself, "bmp/", the search folders and numbered sequences are still tried. The opacity
// map selects the ".alpha" variants, and its path, if already resolved, serves for the age
// warning.
const char* CMapaMat::FindTextureFile(bool search, CMapaMat* opacity) {
  RenderCheck(Nombre.Get() != nullptr, "Nombre");
  // Results of an earlier search are cleared first, so a failure leaves ruta null. rutaAni is not
  // cleared here: it counts only when animated is 1.
  state = 0;
  ruta.Set(nullptr);
  animated = 0;
  nFrames = 0;
  const std::string candidate = Nombre.Get();
  std::string result;
  bool found = false;
  if (search) {
    const bool withOpacity = opacity != nullptr;
    std::string name;
    if (gvDDS_UseTextures != 0 && ExpandTemplate(name, candidate.c_str(), "&U&Ddds/&N.dds"))
      found = TryCandidate(name, withOpacity, result);
    // The rules are tried in the order they were added, and the first existing file wins.
    for (int i = 0; !found && i < MAX_EXTENS_TEXTURAS && ExtensTexturas[i][0]; ++i)
      if (ExpandTemplate(name, candidate.c_str(), ExtensTexturas[i])) found = TryCandidate(name, withOpacity, result);
    if (found) {
      WarnIfOlder(result, candidate.c_str());
      if (opacity) WarnIfOlder(result, opacity->ruta.Get());
    }
  }
  // The literal name comes after the cache and the rules, so a replacement found there takes
  // precedence over the named file.
  if (!found) {
    found = DataFileExists(candidate);
    if (found) result = candidate;
  }
  if (!found) {
    std::string name;
    found = ExpandTemplate(name, candidate.c_str(), "&U&Dbmp/&N&E") && DataFileExists(name);
    if (found) result = name;
    char folderless[MAX_RUTA];
    // Search folders take the bare file name: "maps/wall.tga" is looked for as
    // "<folder>/wall.tga".
    path_extract(folderless, candidate.size() <= kMaxTemplatePath ? candidate.c_str() : "", PATH_NAME | PATH_EXTENSION);
    for (int i = 0; !found && i < MAX_RUTAS_TEXTURAS && RutasTexturas[i][0]; ++i) {
      std::string folder = RutasTexturas[i];
      // back() needs a non-empty string, which the loop condition guarantees.
      if (folder.back() != '/' && folder.back() != '\\') folder += '/';
      name = folder + folderless;
      found = DataFileExists(name);
      if (found) result = name;
    }
    std::string templ, frame0;
    for (const char* sub : {"", "bmp/"}) {
      if (found) break;
      if (FindNumberedSequence(candidate.c_str(), sub, templ, frame0)) {
        found = true;
        rutaAni.Set(templ.c_str());
        result = frame0;
        animated = 1;
      }
    }
  }
  if (!found) {
    if (search) LogWarning("WARN: Texture not found: '%s'\n", Nombre.Get());
    state = 2;
    return nullptr;
  }
  // "wall.000.tga" is the first frame of "wall.%03d.tga".
  const char* fileName = path_find_name(result.c_str());
  const char* zeros = std::strstr(fileName, ".000.");
  if (!animated && zeros) {
    // fileName points into result, so the difference is an offset there. Looking only in the file
    // name keeps a ".000." in a folder name from counting. For "maps/wall.000.tga" the offset is
    // 9, and skipping the 5 characters of ".000." leaves "tga".
    const size_t at = static_cast<size_t>(zeros - result.c_str());
    const std::string templ = EscapePercent(result.substr(0, at)) + ".%03d." + EscapePercent(result.substr(at + 5));
    rutaAni.Set(templ.c_str());
    animated = 1;
  }
  ruta.Set(result.c_str());
  return ruta.Get();
}

// Takes the first free entry. Duplicates are not looked for, so a folder added twice fills two
// entries.
void add_texture_path(const char* folder) {
  if (!folder || !*folder) return;
  int i = 0;
  while (i < MAX_RUTAS_TEXTURAS && RutasTexturas[i][0]) ++i;
  // With a full table i is one past the last entry, so this check must come before the copy.
  RenderCheck(i < MAX_RUTAS_TEXTURAS, "i < MAX_RUTAS_TEXTURAS");
  str_copy_bounded(RutasTexturas[i], folder, sizeof RutasTexturas[i]);
  CEngineLog::Info("DBG: RutaTextura%d: '%s'", i + 1, RutasTexturas[i]);
}

// Clearing the first byte of each entry is what empties the table for the scans.
void clear_texture_paths() { std::memset(RutasTexturas, 0, sizeof RutasTexturas); }

int texture_path_count() {
  int i = 0;
  while (i < MAX_RUTAS_TEXTURAS && RutasTexturas[i][0]) ++i;
  return i;
}

// Translates "<x>" tokens to "&x" and doubles a literal "&". A rule "<u><d>hi/<n>.tga" is stored
// as "&u&dhi/&n.tga". The token letter is not checked here: an unknown one is stored, and
// ExpandTemplate then refuses it at each search.
void add_texture_extension(const char* rule) {
  if (!rule || !*rule) return;
  int i = 0;
  while (i < MAX_EXTENS_TEXTURAS && ExtensTexturas[i][0]) ++i;
  RenderCheck(i < MAX_EXTENS_TEXTURAS, "i < MAX_EXTENS_TEXTURAS");
  // A malformed rule from a level's settings is refused with a logged error.
  std::string templ;
  bool token = false;
  for (const char* p = rule; *p; ++p) {
    if (*p == '&') {
      templ += "&&";
    } else if (*p == '<') {
      // p[1] is tested first so that p[2] is not read beyond the terminator.
      if (!p[1] || p[2] != '>') {
        CEngineLog::Error("ERROR: Invalid texture extension rule: '%s'", rule);
        return;
      }
      templ += '&';
      templ += p[1];
      p += 2;
      token = true;
    } else {
      templ += *p;
    }
  }
  // A rule without tokens is a bare extension: "dds" becomes "&u&d&n.dds", the same folder and
  // name with another ending.
  if (!token) templ = "&u&d&n." + templ;
  // The terminator counts too, so the longest template is 259 characters. A longer one is refused,
  // not cut, since a shortened template would name other files.
  if (templ.size() + 1 > sizeof ExtensTexturas[i]) {
    CEngineLog::Error("ERROR: Texture extension rule too long: '%s'", rule);
    return;
  }
  std::memcpy(ExtensTexturas[i], templ.c_str(), templ.size() + 1);
  CEngineLog::Info("DBG: ExtensTexturas%d: '%s'", i + 1, ExtensTexturas[i]);
}

void clear_texture_extensions() { std::memset(ExtensTexturas, 0, sizeof ExtensTexturas); }
