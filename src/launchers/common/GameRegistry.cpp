/*
 * Reads one text value under the game's fixed registry key and limits its length.
 */
#include "launchers/common/GameRegistry.h"

#include "platform/Registry.h"

namespace {
constexpr char kGameKey[] = "Software\\Ebonquartz Entertainment\\Tarnvelde";
constexpr size_t kValueBuffer = 520;
} // namespace

bool ReadGameRegistry(const char* valueName, std::string& value) {
  if (!ReadRegistryString(kGameKey, valueName, value)) return false;
  // The limit leaves one place for a terminator.
  if (value.size() >= kValueBuffer) value.resize(kValueBuffer - 1);
  return true;
}
