// Building an archive from a file list ("filelist.2Bpack", written by the
// game while it records and open to hand edits) and, at the higher build
// levels, from a walk of the folder. The archive built must pass the
// directory check and hold each named file as it is on disk.

#include "FuzzTarget.h"

#include "game/filesys/FileMem.h"
#include "game/filesys/PackBuild.h"
#include "game/filesys/PackDirectory.h"
#include "platform/Paths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A small game root: a few files in the usual folders and an empty folder.
void MakeRoot() {
  WriteFuzzFile("maps/level1/level.ini", std::string("[Level]\n"));
  WriteFuzzFile("2D/Menu/Back.dds", std::string(40, 'd'));
  WriteFuzzFile("2D/Loading/Default.dds", std::string("DDS "));
  WriteFuzzFile("Scripts/Init.py", std::string("print('x')\n"));
  WriteFuzzFile("Sounds/Voices/v.wav", std::string(""));
  std::filesystem::create_directories("Empty");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 8192) return 0;
  FuzzWorkFolder folder;
  MakeRoot();
  // The archive of the previous input is no part of this root (a list naming
  // it would pack the old archive while the new one replaces it).
  std::filesystem::remove("Data.packed");
  WriteFuzzFile("filelist.2Bpack", data + 1, size - 1);
  const int level = 1 + data[0] % 5;
  PackBuildSummary summary;
  if (!WritePackFile(".", "Data", level, &summary)) return 0;

  std::string bytes = ReadBytes("Data.packed");
  cFileMem file(bytes.data(), static_cast<int>(bytes.size()), false);
  file.Open(nullptr, FILE_MODE_READ);
  std::vector<PackDirectoryEntry> entries;
  if (ReadPackDirectory(file, file.Size(), entries) != PackDirectoryStatus::Ok ||
      entries.size() != static_cast<size_t>(summary.total)) {
    std::fprintf(stderr, "the built archive is damaged\n");
    std::abort();
  }
  for (const PackDirectoryEntry& e : entries) {
    std::string onDisk;
    ResolveCasePath(e.name.c_str(), onDisk);
    if (bytes.compare(static_cast<size_t>(e.offset), static_cast<size_t>(e.size), ReadBytes(onDisk)) != 0) {
      std::fprintf(stderr, "entry '%s' differs from its file\n", e.name.c_str());
      std::abort();
    }
  }
  return 0;
}
