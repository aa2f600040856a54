/*
 * Visits the files below a folder, depth first and in name order, passing each matching one to a
 * callback. The disk spelling of the folder is used to open it, while the visitor gets paths built
 * on the caller's spelling.
 */
#include "game/filesys/Packs.h"

#include "game/global/StrUtil.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int kWalkPathSize = 512;

bool HasWantedExtension(const char* name, const char* extension) {
  if (!extension || !*extension) return true;
  size_t n = std::strlen(name), e = std::strlen(extension);
  // "a.txt" matches "txt" in any case; a bare "txt" fails the length test, which also keeps the
  // index of the dot in range.
  return n > e && name[n - e - 1] == '.' && !strcasecmp(name + n - e, extension);
}

std::vector<std::string> SortedEntries(const std::string& folderOnDisk) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folderOnDisk.empty() ? "." : folderOnDisk.c_str());
  if (!dir) return names;
  // Skipping names that begin with a dot also drops "." and "..", which would make the walk
  // recurse forever.
  while (dirent* e = ::readdir(dir))
    if (e->d_name[0] != '.') names.emplace_back(e->d_name);
  ::closedir(dir);
  // readdir promises no order; sorting makes the visits repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

} // namespace

void ForEachFile(const char* folder, const char* extension, FileVisitor visit, void* context) {
  std::string onDisk;
  // `folder` needs its own trailing slash unless empty, because names are appended to it directly
  // below.
  if (!ResolveCasePath(*folder ? folder : ".", onDisk)) return;
  if (!onDisk.empty() && onDisk.back() != '/') onDisk += '/';
  for (const std::string& name : SortedEntries(onDisk)) {
    // Linked folders are not followed, so a link to a parent cannot loop.
    struct stat st;
    const std::string entry = onDisk + name;
    if (::lstat(entry.c_str(), &st) != 0) continue;
    // For a link to a file, stat replaces the link's data in `st`, so the regular-file test below
    // accepts it; broken links are skipped.
    if (S_ISLNK(st.st_mode) && (::stat(entry.c_str(), &st) != 0 || S_ISDIR(st.st_mode))) continue;
    char path[kWalkPathSize];
    if (S_ISDIR(st.st_mode)) {
      StrFormat(path, sizeof path, "%s%s/", folder, name.c_str());
      ForEachFile(path, extension, visit, context);
    } else if (S_ISREG(st.st_mode) && HasWantedExtension(name.c_str(), extension)) {
      StrFormat(path, sizeof path, "%s%s", folder, name.c_str());
      visit(path, context);
    }
  }
}
