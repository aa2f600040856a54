#pragma once
#include "support/SilentSound.h"

#include <string>
#include <vector>

// Keeps the names of the sounds played at a place.
class RecordingSound : public SilentSound {
public:
  int32_t PlayAt(const char* name, const Vector3&, int32_t) override {
    played.push_back(name);
    return -1;
  }
  std::vector<std::string> played;
};
