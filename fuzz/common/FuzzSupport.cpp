/*
 * Gives each input a working folder to run in, and writes its files there. One temporary folder
 * serves the whole process: the first FuzzWorkFolder creates it, later ones enter it again, and an
 * exit handler deletes it. Files therefore stay from one input to the next unless a target
 * overwrites or removes them.
 */
#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

std::string& WorkFolderPath() {
  static std::string path;
  return path;
}

void RemoveWorkFolder() {
  std::error_code ec;
  if (!WorkFolderPath().empty()) std::filesystem::remove_all(WorkFolderPath(), ec);
}

// WorkFolderPath() runs before atexit, so its string is destroyed only after the handler has used
// it.
const std::string& MakeWorkFolder() {
  std::string& path = WorkFolderPath();
  if (path.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "olvex-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    path = pattern;
    std::atexit(RemoveWorkFolder);
  }
  return path;
}

} // namespace

FuzzWorkFolder::FuzzWorkFolder() : previous_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (::chdir(MakeWorkFolder().c_str()) != 0) {
    std::perror("chdir");
    std::abort();
  }
}

FuzzWorkFolder::~FuzzWorkFolder() {
  // A failed open leaves -1 here, and the process then stays in the work folder.
  if (previous_ >= 0) {
    if (::fchdir(previous_) != 0) std::perror("fchdir");
    ::close(previous_);
  }
}

void WriteFuzzFile(const char* name, const uint8_t* data, size_t size) {
  std::filesystem::path path(name);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  FILE* f = std::fopen(name, "wb");
  if (!f) {
    std::perror(name);
    std::abort();
  }
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

void WriteFuzzFile(const char* name, const std::string& text) {
  WriteFuzzFile(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The final 0 keeps values already set by the caller.
void UseHeadlessEnvironment() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("OLVEX_HEADLESS", "1", 0);
}
