// Engine INI and data files: the text loader (line cutting, control
// characters, long lines), then every typed getter over every key the file
// names, setters, and a save that must load back to the same lines.

#include "FuzzTarget.h"

#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/DataFile.h"
#include "game/filesys/Packs.h"
#include "game/global/Maths3D.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char kInput[] = "input.ini";

// (section, key) of every key line, in file order.
std::vector<std::pair<std::string, std::string>> KeysOf(ARCH_DATOS_T* dat) {
  std::vector<std::pair<std::string, std::string>> keys;
  std::string section;
  char name[257];
  for (int i = 1; i <= dat_num_lines(dat); ++i) {
    const int kind = dat_line_kind(dat, i);
    const char* text = dat_get_line(dat, i)->texto;
    if (kind == DAT_SECTION) {
      // A header whose name cannot be extracted clears the section, so the keys below it are not
      // credited to the previous one.
      section = dat_section_name(name, text, sizeof name) ? name : "";
    } else if (kind == DAT_KEY) {
      std::string key(text);
      key.erase(0, key.find_first_not_of(" \t"));
      // find_first_of gives npos when nothing follows the key, and erase throws for a position
      // past the end, hence the clamp to size(). For example, "  Scale = 2" has lost its indent
      // above and is cut here to "Scale".
      key.erase(std::min(key.find_first_of(" \t="), key.size()));
      keys.emplace_back(section, key);
    }
  }
  return keys;
}

// Results are dropped: each getter runs on the same value whatever its type, so the numeric,
// colour and vector conversions also meet text never meant for them.
void ReadEveryType(CArchINI& ini, const char* section, const char* key) {
  char text[32];
  ini.ReadBool(section, key, false);
  ini.ReadInt(section, key, 0);
  ini.ReadFloat(section, key, 0.0f);
  ini.ReadString(section, key, text, sizeof text, "");
  ini.ReadColor(section, key, 0);
  Vector3 v3;
  const Vector3 d3{};
  ini.ReadVector(&v3, section, key, &d3);
  Vector2 v2;
  const Vector2 d2{};
  ini.ReadVector2(&v2, section, key, &d2);
}

std::vector<std::string> LinesOf(CArchINI& ini) {
  std::vector<std::string> lines;
  for (int i = 1; i <= ini.GetNumLines(); ++i) lines.emplace_back(ini.GetLine(i));
  return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  FuzzWorkFolder folder;
  WriteFuzzFile(kInput, data, size);
  OpenPackFile("Data", "", 0);
  {
    ARCH_DATOS_T* dat = dat_create();
    if (dat_load(dat, kInput, 0) != 0) std::abort();
    // The pairs own their strings, so they stay valid after dat_destroy and can drive the CArchINI
    // reads below.
    const auto keys = KeysOf(dat);
    dat_destroy(dat);

    CArchINI ini;
    if (ini.Load(kInput, nullptr, false) != 0) std::abort();
    for (const auto& [section, key] : keys) ReadEveryType(ini, section.c_str(), key.c_str());
    ReadEveryType(ini, "", "");
    if (!keys.empty()) {
      // The middle key, index 2 of 5 for instance. The references point into keys, not into ini,
      // so the setters cannot invalidate them.
      const auto& [section, key] = keys[keys.size() / 2];
      ini.SetInt(section.c_str(), key.c_str(), static_cast<int>(size));
      ini.SetFloat(section.c_str(), "Scale", 0.5f, 3);
      ini.SetBool("Fuzz", key.c_str(), true);
    }
    // Taken after the setters, so the comparison with the reloaded copy covers the edited lines
    // too.
    const std::vector<std::string> lines = LinesOf(ini);
    if (ini.Save("copy.ini", nullptr) != 0) std::abort();
    CArchINI copy;
    if (copy.Load("copy.ini", nullptr, false) != 0 || LinesOf(copy) != lines) std::abort();
  }
  ClosePacks();
  std::remove("filelist.2Bpack");
  return 0;
}
