#pragma once
#include "game/sound/SoundSystem.h"

#include <string>
#include <vector>

// Keeps the names of the sounds played at a place.
class RecordingSound : public SoundSystem {
public:
  void LoadSample(const char*) override {}
  void LoadPackedSample(const char*) override {}
  void UnloadSample(const char*) override {}
  void StopAll() override {}
  void UnloadAll() override {}
  bool GetSampleParams(const char*, SoundParams*) override { return false; }
  bool SetSampleParams(const char*, const SoundParams&) override { return false; }
  bool PlayParams(const char*, const SoundParams&, int32_t*) override { return false; }
  int32_t Play(const char*) override { return -1; }
  int32_t PlayVolPan(const char*, int32_t, int32_t) override { return -1; }
  int32_t PlayAt(const char* name, const Vector3&, int32_t) override {
    played.push_back(name);
    return -1;
  }
  bool UpdateChannel(const char*, const SoundParams&, int32_t) override { return false; }
  void StopChannel(int32_t) override {}
  std::vector<std::string> played;
};
