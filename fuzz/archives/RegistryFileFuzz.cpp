// The installation's settings file ("registry"): key-path sections and
// NAME=value lines, read for the values the game asks for.

#include "FuzzTarget.h"

#include "platform/Registry.h"

#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  FuzzWorkFolder folder;
  WriteFuzzFile("registry.ini", data, size);
  setenv("OLVEX_REGISTRY", std::filesystem::absolute("registry.ini").c_str(), 1);
  const char* const key = "Software\\Ebonquartz Entertainment\\Tarnvelde";
  for (const char* name : {"LANGUAGE", "DIRECTORY", "", "="}) {
    std::string value;
    if (ReadRegistryString(key, name, value) && value.empty()) std::abort();
  }
  std::string value;
  ReadRegistryString("", "", value);
  return 0;
}
