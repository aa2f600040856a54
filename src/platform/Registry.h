#pragma once
#include <string>

// The machine-wide settings of the installation ("registry"), read from a text
// file: the file named by OLVEX_REGISTRY, else
// $XDG_CONFIG_HOME/tarnvelde/registry.ini (~/.config when XDG_CONFIG_HOME is
// not set). Its sections are key paths, its lines "NAME=value":
//
//   [Software\Ebonquartz Entertainment\Tarnvelde]
//   LANGUAGE=English
//   DIRECTORY=/opt/tarnvelde
//
// Key paths and value names compare ignoring case. An absent file, key or
// value, or an empty value, answers false.
bool ReadRegistryString(const char* keyPath, const char* valueName, std::string& value);
std::string RegistryFilePath();
