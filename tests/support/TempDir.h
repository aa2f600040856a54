#pragma once
#include <string>

// A fresh folder that becomes the working folder for the test's lifetime and
// is removed afterwards; files written by the code under test land here.
class ScopedTempDir {
public:
  ScopedTempDir();
  ~ScopedTempDir();
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
  std::string previous_;
};

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& contents);

// Copies the folder `from` into `to` (made when missing, files there
// replaced) as an installation leaves it: every file copied carries one
// modification time. The game rebuilds a cache that reads as older than its
// source (by whole seconds), so a copy whose files got the clock's times
// would rebuild whichever caches it happened to write in an earlier second
// than their sources - more often the slower the machine copies.
void CopyTreeAsInstalled(const std::string& from, const std::string& to);
