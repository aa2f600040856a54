/*
 * Takes paths apart and rebuilds them, resolves relative ones, matches wildcards and reads file
 * times. path_split is the centre of the part functions: path_combine, path_extract and
 * path_template split into local buffers and then put the chosen pieces together. make_full_path
 * resolves against a base folder worked out once, while path_make_absolute uses a given base or
 * the working directory. Only the file helpers and the folder check touch the disk. The part
 * functions write up to MAX_RUTA characters into the caller's buffer without asking for its size.
 */
#include "game/engine3d/util/EnginePaths.h"

#include "game/engine3d/util/ArchFile.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/engine3d/util/ErrorReporter.h"
#include "platform/Paths.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPathPartSize = 256;
constexpr int kJoinedPathSize = 520;

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }
bool HasDrive(const char* path) { return path[0] && path[1] == ':'; }

struct BaseFolders {
  char module[MAX_RUTA];
  char base[MAX_RUTA];
};

// The static is filled on the first call and never changed, so the pointers handed out by
// get_base_folder and get_module_path stay valid for the whole run.
const BaseFolders& Folders() {
  static const BaseFolders folders = [] {
    BaseFolders f{};
    GetExePath(f.module, MAX_RUTA);
    std::string path = f.module;
    // Up two levels: the program's folder, then its parent.
    for (int i = 0; i < 2; ++i) {
      // "/opt/game/bin/run" becomes "/opt/game/bin", then "/opt/game", and the base is
      // "/opt/game/". When the slashes run out the path is empty and the base is "/".
      size_t slash = path.find_last_of('/');
      path = slash == std::string::npos ? std::string() : path.substr(0, slash);
    }
    str_copy_bounded(f.base, (path + "/").c_str(), MAX_RUTA);
    return f;
  }();
  return folders;
}

// The non-empty components between separators.
std::vector<std::string> PathComponents(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Separators in a row give empty stretches, which are skipped, so "a//b/" yields "a" and "b".
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsPathSeparator(path[end])) ++end;
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The components joined by "/", after a leading "/" when `rooted`.
std::string JoinComponents(const std::vector<std::string>& parts, bool rooted) {
  std::string out = rooted ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
  return out;
}

// Components made only of dots climb (k dots: k - 1 folders), never above
// the start.
std::string NormaliseComponents(const std::string& path, bool keepRoot) {
  std::vector<std::string> parts;
  for (const std::string& part : PathComponents(path)) {
    if (part.find_first_not_of('.') == std::string::npos) {
      // "a/b/c/..." has k = 3, so two folders are dropped and "a" is left; a single "." drops
      // none.
      for (size_t k = 1; k < part.size() && !parts.empty(); ++k) parts.pop_back();
    } else {
      parts.push_back(part);
    }
  }
  std::string out = JoinComponents(parts, keepRoot);
  // A closing separator is kept as "/", except when no component is left: a rooted result is then
  // already "/".
  if (!path.empty() && IsPathSeparator(path.back()) && !parts.empty()) out += '/';
  return out;
}

// A null dest means the caller does not want this part; a longer part is cut to 255 characters.
void CopyPart(char* dest, const char* from, size_t length) {
  if (!dest) return;
  if (length > kPathPartSize - 1) length = kPathPartSize - 1;
  std::memcpy(dest, from, length);
  dest[length] = 0;
}

// The name on the disk; "" for a name the file layer refuses.
std::string DiskName(const char* path) {
  char name[MAX_RUTA];
  if (!arch_make_path(name, path)) return "";
  std::string onDisk;
  ResolveCasePath(name, onDisk);
  return onDisk;
}

} // namespace

const char* get_base_folder() { return Folders().base; }
const char* get_module_path() { return Folders().module; }

char* make_full_path(char* dest, const char* path, int size) {
  if (size == -1) size = MAX_RUTA;
  // Absolute paths and those with a drive are copied as they stand, dots included; only joined
  // paths are normalised.
  if (HasDrive(path) || IsPathSeparator(path[0])) return str_copy_bounded(dest, path, size);
  // Larger than MAX_RUTA because the joined text may shrink again when its dot components are
  // resolved; the limit of the caller applies to the final result.
  char joined[kJoinedPathSize];
  bprintf(joined, sizeof joined, "%s%s", get_base_folder(), path);
  return str_copy_bounded(dest, NormaliseComponents(joined, true).c_str(), size);
}

// Trailing spaces are ignored. "C:\data\wall.old.dds" gives "C:", "\data\", "wall.old" and ".dds".
// The outputs are cleared before the path is read, so none of them may overlap it.
void path_split(const char* path, char* drive, char* folder, char* name, char* extension) {
  for (char* part : {drive, folder, name, extension})
    if (part) *part = 0;
  size_t end = std::strlen(path);
  while (end > 0 && path[end - 1] == ' ') --end;
  if (end == 0) return;
  size_t colon = 0;
  bool hasDrive = end >= 2 && path[1] == ':';
  if (hasDrive) {
    colon = 2;
    CopyPart(drive, path, 2);
  }
  const char last = path[end - 1];
  const char beforeLast = end >= 2 ? path[end - 2] : 0;
  // A path ending in a "." or ".." component is all folder. Without this case ".." would come
  // apart as the name "." and the extension ".".
  bool onlyFolder = (end == 1 && last == '.') ||
                    (last == '.' && (beforeLast == '.' || IsPathSeparator(beforeLast) || beforeLast == ':'));
  if (onlyFolder) {
    CopyPart(folder, path + colon, end - colon);
    return;
  }
  size_t nameStart = end;
  while (nameStart > colon && !IsPathSeparator(path[nameStart - 1])) --nameStart;
  size_t dot = end;
  // The search for the last dot stops at the start of the name, so "v1.2/readme" has no extension.
  // A name such as ".bak" is all extension, which make_backup relies on.
  for (size_t i = end; i > nameStart; --i) {
    if (path[i - 1] == '.') {
      dot = i - 1;
      break;
    }
  }
  CopyPart(extension, path + dot, end - dot);
  CopyPart(name, path + nameStart, dot - nameStart);
  CopyPart(folder, path + colon, nameStart - colon);
}

// Only the first letter of the drive is used and the colon is added here. Null and empty parts are
// left out.
char* path_make(char* dest, const char* drive, const char* folder, const char* name, const char* extension) {
  ENG_CHECK(dest);
  char driveText[3] = {};
  if (drive && *drive) {
    driveText[0] = drive[0];
    driveText[1] = ':';
  }
  const char* n = name ? name : "";
  const char* e = extension ? extension : "";
  if (folder && *folder) {
    // A folder from path_split normally brings its own separator, but "." or ".." does not, and
    // needs the "/" added before the name.
    bool endsWithSeparator = IsPathSeparator(folder[std::strlen(folder) - 1]);
    bprintf(dest, MAX_RUTA, endsWithSeparator ? "%s%s%s%s" : "%s%s/%s%s", driveText, folder, n, e);
  } else {
    bprintf(dest, MAX_RUTA, "%s%s%s", driveText, n, e);
  }
  return dest;
}

char* path_combine(char* dest, const char* first, const char* second) {
  ENG_CHECK(dest && (first || second));
  if (!first || !second) return str_copy_bounded(dest, first ? first : second, MAX_RUTA);
  // Both paths are split before dest is written, so with two paths given dest may be either of
  // them.
  char d1[kPathPartSize], f1[kPathPartSize], n1[kPathPartSize], e1[kPathPartSize];
  char d2[kPathPartSize], f2[kPathPartSize], n2[kPathPartSize], e2[kPathPartSize];
  path_split(first, d1, f1, n1, e1);
  path_split(second, d2, f2, n2, e2);
  return path_make(dest, *d1 ? d1 : d2, *f1 ? f1 : f2, *n1 ? n1 : n2, *e1 ? e1 : e2);
}

// The parts argument is a sum of PathPart bits: PATH_NAME + PATH_EXTENSION turns "tex/wall.dds"
// into "wall.dds".
char* path_extract(char* dest, const char* path, int parts) {
  ENG_CHECK(dest && path);
  char d[kPathPartSize], f[kPathPartSize], n[kPathPartSize], e[kPathPartSize];
  path_split(path, d, f, n, e);
  return path_make(dest, (parts & PATH_DRIVE) ? d : "", (parts & PATH_FOLDER) ? f : "", (parts & PATH_NAME) ? n : "",
                   (parts & PATH_EXTENSION) ? e : "");
}

// The answer points into the caller's path and lives as long as it does. A path that ends in a
// separator gives the empty text at its end.
const char* path_find_name(const char* path) {
  ENG_CHECK(path);
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') name = p + 1;
  return name;
}

// "&D&N_low&E" with "tex/wall.dds" gives "tex/wall_low.dds"; the extension brings its own dot. The
// text is built in a local buffer, so dest may be the path or the template.
char* path_template(char* dest, const char* path, const char* templ) {
  ENG_CHECK(dest && path && templ);
  char d[kPathPartSize], f[kPathPartSize], n[kPathPartSize], e[kPathPartSize];
  path_split(path, d, f, n, e);
  char tmp[MAX_RUTA];
  size_t length = 0;
  bool tooLong = false;
  auto append = [&](const char* part, size_t size) {
    // Equality is refused too, because one character must stay free for the terminator. Once a
    // piece is refused the whole result is dropped, never shortened.
    if (length + size >= MAX_RUTA) {
      tooLong = true;
      return;
    }
    std::memcpy(tmp + length, part, size);
    length += size;
  };
  for (const char* p = templ; *p; ++p) {
    if (*p != '&') {
      append(p, 1);
      continue;
    }
    const char* part = nullptr;
    // Steps onto the letter after "&", in either case. An unknown letter, or the end of the
    // template, leaves part null and fails the check below.
    switch (std::toupper(static_cast<unsigned char>(*++p))) {
    case 'U': part = d; break;
    case 'D': part = f; break;
    case 'N': part = n; break;
    case 'E': part = e; break;
    case '&': part = "&"; break;
    default: break;
    }
    const char* cp = part;
    ENG_CHECK(cp);
    append(part, std::strlen(part));
  }
  if (tooLong) {
    // A name from a data file or a script: no file has the longer name.
    CEngineLog::Error("'%s' made by '%s' is longer than %d characters; no file is named so", path, templ,
                      MAX_RUTA - 1);
    tmp[0] = 0;
    length = 0;
  }
  tmp[length] = 0;
  return str_copy_bounded(dest, tmp, MAX_RUTA);
}

// "../a.txt" on the base "/data/maps" gives "/data/a.txt". A closing separator is not kept, and
// dest is written only on success. A drive in either argument is refused, even when the relative
// path is already rooted.
char* path_make_absolute(char* dest, const char* relative, int size, const char* base) {
  ENG_CHECK(dest && relative);
  if (HasDrive(relative) || (base && HasDrive(base))) {
    errno = 13;
    return nullptr;
  }
  std::string path;
  if (IsPathSeparator(relative[0])) {
    path = relative;
  } else {
    std::string folder;
    if (base) {
      folder = base;
    } else {
      char cwd[MAX_RUTA];
      if (getcwd_drive(0, cwd, sizeof cwd) != 0) return nullptr;
      folder = cwd;
    }
    if (folder.empty() || !IsPathSeparator(folder[0])) folder = "/" + folder;
    if (!IsPathSeparator(folder.back())) folder += '/';
    path = folder + relative;
  }
  // ".." above the root is an invalid path here, not a silent stop.
  std::vector<std::string> parts;
  for (const std::string& part : PathComponents(path)) {
    // Only ".." climbs here; a component of three or more dots is an ordinary name, unlike in
    // NormaliseComponents.
    if (part == "..") {
      if (parts.empty()) {
        errno = kErrInvalidPath;
        return nullptr;
      }
      parts.pop_back();
    } else if (part != ".") {
      parts.push_back(part);
    }
  }
  const std::string out = JoinComponents(parts, true);
  if (static_cast<int>(out.size()) + 1 > size) {
    errno = 12;
    return nullptr;
  }
  std::memcpy(dest, out.c_str(), out.size() + 1);
  return dest;
}

// Works in the caller's buffer, which needs room for one more character. On failure a separator
// that was taken off is put back as "/".
char* path_check_folder(char* path) {
  ENG_CHECK(path);
  size_t n = std::strlen(path);
  bool hadSeparator = n > 0 && IsPathSeparator(path[n - 1]);
  if (hadSeparator) path[--n] = 0;
  std::string onDisk;
  struct stat st;
  // A bare drive such as "C:" passes without a look at the disk. An empty path, which is also what
  // remains of "/", is tested as the root.
  bool isFolder = (HasDrive(path) && n == 2) ||
                  (ResolveCasePath(n ? path : "/", onDisk) && ::stat(onDisk.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
  if (isFolder) {
    // A folder name of 259 characters has no room for the separator and is answered without it.
    if (n + 1 < MAX_RUTA) std::strcpy(path + n, "/");
    return path;
  }
  if (hadSeparator) std::strcpy(path + n, "/");
  errno = kErrInvalidPath;
  return nullptr;
}

// "C:" in either case gives 3; 0 means no drive letter.
int path_drive_number(const char* path) {
  if (!path || !HasDrive(path) || !std::isalpha(static_cast<unsigned char>(path[0]))) return 0;
  return std::toupper(static_cast<unsigned char>(path[0])) - 'A' + 1;
}

int get_drive(int* drive) {
  if (drive) *drive = 0;
  return 0;
}

int set_drive(int drive) {
  if (drive == 0) return 0;
  errno = 13;
  return -1;
}

// Drive 0, the current one, is the only drive known here, as in get_drive and set_drive. The size
// counts the terminator; a directory name that does not fit is a failure.
int getcwd_drive(int drive, char* dest, int size) {
  ENG_CHECK(dest && size > 0);
  ENG_CHECK(drive >= 0);
  if (drive != 0) {
    errno = 13;
    return -1;
  }
  return ::getcwd(dest, static_cast<size_t>(size)) ? 0 : -1;
}

// The pattern points at "[". The answer is the place just after "]" when the character fits, and
// null when it does not or the set is never closed. "[!0-9]" refuses '5' and takes 'x'.
const char* match_char_set(const char* pattern, unsigned char c) {
  const char* p = pattern + 1; // after "["
  bool negate = *p == '!';
  if (negate) ++p;
  bool found = false;
  while (*p && *p != ']') {
    unsigned char lo = static_cast<unsigned char>(*p);
    if (*p == '?') {
      found = true;
      ++p;
    } else if (p[1] == '-') {
      // A range without an upper end, as in "[a-]", runs to 255. The step is then 2 instead of 3,
      // so that the loop still sees the closing bracket.
      unsigned char hi = p[2] == ']' || !p[2] ? 255 : static_cast<unsigned char>(p[2]);
      if (c >= lo && c <= hi) found = true;
      p += (p[2] && p[2] != ']') ? 3 : 2;
    } else {
      if (c == lo) found = true;
      ++p;
    }
  }
  if (*p != ']') return nullptr;
  return found != negate ? p + 1 : nullptr;
}

bool match_wildcard(const char* pattern, const char* name) {
  for (;; ++pattern) {
    switch (*pattern) {
    case 0: return *name == 0;
    case '*':
      // Tries the rest of the pattern on each tail of the name, the empty one included, so "*.dds"
      // finds its match in "a.b.dds" at the second dot.
      for (const char* rest = name;; ++rest) {
        if (match_wildcard(pattern + 1, rest)) return true;
        if (!*rest) return false;
      }
    case '?':
      if (*name) ++name;
      break;
    case '[': {
      if (!*name) return false;
      const char* after = match_char_set(pattern, static_cast<unsigned char>(*name));
      if (!after) return false;
      ++name;
      // One back, because the loop moves the pattern on by one.
      pattern = after - 1;
      break;
    }
    default:
      if (*pattern != *name) return false;
      ++name;
      break;
    }
  }
}

bool match_wildcard_nocase(const char* pattern, const char* name) {
  char lower[kJoinedPathSize];
  str_copy_bounded(lower, name, sizeof lower);
  for (char* p = lower; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  return match_wildcard(pattern, lower);
}

bool file_exists(const char* path) { return arch_access_pack(path, 0) == 0; }

// 0 stands for a time that could not be read; file_time_changed depends on this.
long long get_file_time(const char* path) {
  ArchStat st;
  return arch_stat_pack(path, &st) == 0 ? st.modified : 0;
}

// Positive when the first file is the newer one, in seconds. The fallback is answered when either
// time cannot be read.
long long compare_file_times(const char* a, const char* b, long long fallback) {
  ArchStat sa, sb;
  if (arch_stat_pack(a, &sa) != 0 || arch_stat_pack(b, &sb) != 0) return fallback;
  return sa.modified - sb.modified;
}

// An unknown time on either side never counts as a change. An older file counts like a newer one:
// with 100 stored and a tolerance of 2, both 97 and 103 are changes, while 102 is not.
bool file_time_changed(long long stored, const char* path, int toleranceSeconds) {
  if (stored == 0) return false;
  long long now = get_file_time(path);
  if (now == 0) return false;
  long long difference = now > stored ? now - stored : stored - now;
  if (difference <= toleranceSeconds) return false;
  CEngineLog::Error("WARN: FileTime changed: %s", path);
  return true;
}

int make_backup(const char* path, bool replaceExtension) {
  char backup[MAX_RUTA];
  if (replaceExtension)
    path_combine(backup, ".bak", path);
  else
    bprintf(backup, sizeof backup, "%s.bak", path);
  const std::string from = DiskName(path), to = DiskName(backup);
  if (from.empty() || to.empty()) return -1;
  std::remove(to.c_str());
  std::rename(from.c_str(), to.c_str());
  return 0;
}
