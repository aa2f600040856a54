/*
 * Gives a test its own working folder and the helpers to fill it. The constructor remembers the
 * old working folder and moves into a new one, and the destructor goes back and deletes it; the
 * working folder belongs to the whole process, so the scopes must nest.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

ScopedTempDir::ScopedTempDir() {
  char pattern[] = "/tmp/olvex-test-XXXXXX";
  path_ = ::mkdtemp(pattern);
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

ScopedTempDir::~ScopedTempDir() {
  // Left first, so that the working folder is not the one being removed.
  std::filesystem::current_path(previous_);
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteWholeFile(const std::string& path, const std::string& contents) {
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

void CopyTreeAsInstalled(const std::string& from, const std::string& to) {
  namespace fs = std::filesystem;
  const fs::file_time_type installed = fs::file_time_type::clock::now();
  fs::create_directories(to);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // Walks the source, so files that `to` already had under other names keep their own times.
  for (const auto& entry : fs::recursive_directory_iterator(from))
    if (entry.is_regular_file()) fs::last_write_time(fs::path(to) / fs::relative(entry.path(), from), installed);
}
