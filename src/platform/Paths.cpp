/*
 * Maps names of any letter case and either separator to what is on disk, and builds opening,
 * existence tests and whole-file replacement on that. ResolveCasePath is the core: it tries the
 * name as given, then walks it part by part. AtomicFileWriter resolves its target once, collects
 * the writing in a ".tmp" file beside it, and replaces the target only in Commit.
 */
#include "platform/Paths.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool PathExists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

// Folds only A-Z, so bytes above 127 must match exactly, whatever the locale.
bool EqualsFoldAscii(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z') ca += 32;
    if (cb >= 'A' && cb <= 'Z') cb += 32;
    if (ca != cb) return false;
    if (!ca) return true;
  }
}

// Finds an entry of `folder` whose name equals `name` ignoring case.
bool FindEntryFolded(const std::string& folder, const std::string& name, std::string& found) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  bool ok = false;
  while (dirent* e = ::readdir(dir)) {
    if (EqualsFoldAscii(e->d_name, name.c_str())) {
      found = e->d_name;
      ok = true;
      break;
    }
  }
  ::closedir(dir);
  return ok;
}

std::vector<std::string> SplitComponents(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    // Empty parts are dropped: "/a//b/" gives "a" and "b", and the caller restores the outer
    // slashes.
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

} // namespace

std::string ToForwardSlashes(const char* name) {
  std::string s = name ? name : "";
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

bool ResolveCasePath(const char* name, std::string& onDisk) {
  std::string path = ToForwardSlashes(name);
  if (path.empty()) {
    onDisk.clear();
    return false;
  }
  if (PathExists(path)) {
    onDisk = path;
    return true;
  }
  const bool absolute = path[0] == '/';
  std::vector<std::string> parts = SplitComponents(path);
  std::string current = absolute ? "/" : "";
  bool found = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string next = part;
    std::string entry;
    // An exact name wins over one that differs in case. With maps/level1/a.ini on disk,
    // "Maps/Level1/A.INI" grows as "maps/", "maps/level1/", "maps/level1/a.ini". After the first
    // part without a match, `found` stays false and the rest is added unchanged, with no more
    // folder searches.
    if (found && part != "." && part != ".." && !PathExists(current + part)) {
      if (FindEntryFolded(current, part, entry))
        next = entry;
      else
        found = false;
    }
    current += next;
    if (i + 1 < parts.size()) current += '/';
  }
  if (!path.empty() && path.back() == '/' && (current.empty() || current.back() != '/')) current += '/';
  onDisk = current;
  return found;
}

FILE* OpenFileResolved(const char* name, const char* mode) {
  if (!name || !*name) return nullptr;
  std::string onDisk;
  // A false answer is no error here: a file about to be created does not exist yet, but its
  // folders are still resolved.
  ResolveCasePath(name, onDisk);
  return std::fopen(onDisk.c_str(), mode);
}

bool FileExistsResolved(const char* name) {
  std::string onDisk;
  return name && *name && ResolveCasePath(name, onDisk);
}

void GetExePath(char* buffer, int size) {
  if (!buffer || size <= 0) return;
  // readlink adds no terminator, so one byte is kept back for it; a failure leaves an empty
  // string.
  ssize_t n = ::readlink("/proc/self/exe", buffer, static_cast<size_t>(size - 1));
  if (n < 0) n = 0;
  buffer[n] = 0;
}

bool ChangeWorkingFolder(const char* path) {
  return path && ::chdir(ToForwardSlashes(path).c_str()) == 0;
}

AtomicFileWriter::AtomicFileWriter(const char* name, const char* mode) {
  ResolveCasePath(name, final_);
  // Being in the target's own folder lets rename replace the target in one step.
  temp_ = final_ + ".tmp";
  file_ = std::fopen(temp_.c_str(), mode);
}

AtomicFileWriter::~AtomicFileWriter() {
  // A writer destroyed without Commit drops its temporary file and leaves the target as it was.
  if (file_) {
    std::fclose(file_);
    std::remove(temp_.c_str());
  }
}

bool AtomicFileWriter::Commit() {
  if (!file_) return false;
  // A write that failed earlier (a full disk) leaves the error flag set even
  // when nothing is left to flush.
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_) && ::fsync(fileno(file_)) == 0;
  // fclose stands first so that the file is closed even when `ok` is already false.
  ok = (std::fclose(file_) == 0) && ok;
  file_ = nullptr;
  if (ok && std::rename(temp_.c_str(), final_.c_str()) == 0) return true;
  std::remove(temp_.c_str());
  return false;
}
