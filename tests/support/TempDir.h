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
