#pragma once
#include "game/engine3d/util/ArchIO.h"

// A block file written under "<path>.tmp" and renamed over `path` only when
// every byte was written, so a failed or interrupted write never leaves a
// partial file where a reader will look for it. A recorded file list names
// the final path. In pack mode, or where the file cannot be created, the
// block file starts in its error state and nothing is written.
class CArchIOTemp {
public:
  explicit CArchIOTemp(const char* path);
  // Without a commit the temporary file is removed.
  ~CArchIOTemp();
  CArchIOTemp(const CArchIOTemp&) = delete;
  CArchIOTemp& operator=(const CArchIOTemp&) = delete;

  CArchIO& File() { return file_; }
  // Closes the file and renames it; false (the temporary file removed, the
  // error state of the file kept) when anything failed.
  bool Commit();

private:
  char path_[260];
  char temp_[264];
  CArchIO file_;
  bool done_ = false;
};

// False in pack mode, with a note on the engine log: caches and other files
// the engine makes are written only beside loose data.
bool CacheWriteAllowed(const char* path);
