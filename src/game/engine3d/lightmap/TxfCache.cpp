/*
 * Lets several computers share the work of a lightmap pass through files in one folder. Begin
 * claims a list by creating its empty file, the caller computes the bitmap, and End writes it over
 * the claim. Reload then reads the files of all lists, waiting for those still claimed elsewhere,
 * and sets `rebuild` when something has to be computed again, so the caller repeats its walk. In a
 * check mode the files are inspected and no waiting is done. When the cache is inactive Begin
 * gives the caller's default answer and the other two do nothing.
 */
#include "game/engine3d/lightmap/TxfCache.h"

#include "game/engine3d/util/EngineDebugConsole.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/engine3d/util/ErrorReporter.h"
#include "game/global/Log.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/System.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

namespace {

constexpr int MAX_WRITE_RETRIES = 100;
constexpr int kWriteWaitMs = 10000;
// 15 steps of 2 seconds make the 30 seconds of one wait; short steps let the cancel keys be
// noticed.
constexpr int kReadWaitSteps = 15;
constexpr int kReadWaitStepMs = 2000;
// A claim no one has filled for this long was left by a stopped computer.
constexpr long long kAbandonedClaimSeconds = 1800;

bool AskYesNo(const char* text, MsgAnswer headless) {
  return ShowMessageBox("Message", text, MsgButtons::YesNo, false, headless) == MsgAnswer::Yes;
}

bool Exists(const std::string& path) { return FileExistsResolved(path.c_str()); }

void Delete(const std::string& path) {
  std::string onDisk;
  // Does nothing when no file matches the path.
  if (ResolveCasePath(path.c_str(), onDisk)) std::remove(onDisk.c_str());
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void Unlit(CBmpFlt& bitmap, const LmList& list) {
  bitmap.Create(list.width, list.height);
  bitmap.Fill(kUnlitTexel);
}

// The file name without folder and extension, from its first dot on.
std::string ShortName(const std::string& path) {
  // "a.loc.0.00001.TXF" gives ".loc.0.00001".
  const char* name = path_find_name(path.c_str());
  const char* dot = std::strchr(name, '.');
  std::string s = dot ? dot : name;
  const size_t ext = s.find_last_of('.');
  if (ext != std::string::npos && ext > 0) s.erase(ext);
  return s;
}

} // namespace

// Called at each Begin, so a cancel takes effect between lists. It ends the process, hence the log
// is closed first.
void lightmap_poll_cancel() {
  if (!ShiftEscapeHeldNow()) return;
  if (ShowMessageBox("Message", "Cancel map compilation?", MsgButtons::YesNo, true, MsgAnswer::No) == MsgAnswer::Yes) {
    CloseLogFile();
    std::exit(-1);
  }
}

// 3 uses the valid files and lets the stage go on, 2 deletes invalid files, 1 only reports them.
int lightmap_ask_check_mode() {
  if (AskYesNo("Generate .EMI from valid .TXF files?", MsgAnswer::Yes)) return 3;
  return AskYesNo("Delete invalid .TXF files?", MsgAnswer::No) ? 2 : 1;
}

CTxfCache::CTxfCache(const LightmapJob& job, const char* stage, int number, bool wanted)
    : checkMode_(job.checkMode), start_(TickCountMs()) {
  // A check mode needs the files even when the settings leave the cache off.
  active = wanted && (job.settings.useTxf || job.checkMode != 0);
  char templ[64], base[MAX_RUTA];
  bprintf(templ, sizeof templ, "&u&d_TXF/&n.%s.%d", stage, number);
  path_template(base, job.mapName, templ);
  base_ = base;
  const std::string host = HostName();
  // A long host name is cut to the field and then has no terminator; ReloadItem reads it back into
  // a buffer one byte longer.
  std::memcpy(computer_, host.c_str(), std::min(host.size(), sizeof computer_));
}

// Numbered from 1 by list position: item 0 ends in ".00001.TXF". All computers must therefore hold
// the lists in the same order.
std::string CTxfCache::ItemPath(int item) const {
  char path[MAX_RUTA];
  bprintf(path, sizeof path, "%s.%05d.TXF", base_.c_str(), item + 1);
  return path;
}

// True obliges the caller to compute the list and hand it to End, which writes to the path
// remembered here.
bool CTxfCache::Begin(int item, bool defaultAnswer, bool endOfLine) {
  lightmap_poll_cancel();
  if (!active) return defaultAnswer;
  current_ = ItemPath(item);
  currentItem_ = item;
  // An empty claim counts as existing too, so most lists taken by others end here.
  if (Exists(current_)) {
    ++skipped;
    eng_debug_printf("Skipping...   %s%s", current_.c_str(), endOfLine ? "\n" : "");
    return false;
  }
  eng_debug_printf("%s   ", ShortName(current_).c_str());
  std::string onDisk;
  ResolveCasePath(current_.c_str(), onDisk);
  // The claim: an empty file made only if no one made it first.
  FILE* claim = std::fopen(onDisk.c_str(), "wbx");
  if (!claim) {
    // Another computer made the file between the test above and this call; the "x" mode lets only
    // one creation succeed.
    if (errno == EEXIST) {
      ++alreadyLocked;
      eng_debug_printf("Already locked...   %s", current_.c_str());
      return false;
    }
    // Without a usable folder nothing can be claimed or stored: the stage
    // computes here, as without the cache.
    CEngineLog::Error("ERROR: TXF cache unusable, computing without it: '%s' [%s]", current_.c_str(),
                      error_name(errno));
    active = false;
    return defaultAnswer;
  }
  std::fclose(claim);
  return true;
}

// Tries 101 times with 100 waits of 10 seconds between, about 17 minutes, before it gives up.
void CTxfCache::End(const CBmpFlt& bitmap) {
  if (!active || bitmap.Empty()) return;
  for (int retries = 0;; ++retries) {
    if (bitmap.Save(current_.c_str(), TXF_OVERWRITE, computer_, sizeof computer_) == 0) {
      ++written;
      return;
    }
    if (retries >= MAX_WRITE_RETRIES) break;
    ++writeRetries;
    CEngineLog::System("Retry %d of %d", retries + 1, MAX_WRITE_RETRIES);
    eng_debug_printf("Waiting 10 seconds for writing '%s'...   \n", current_.c_str());
    SleepMs(kWriteWaitMs);
  }
  // The list keeps what it computed; the other computers compute it again.
  CEngineLog::Error("ERROR: TXF not written, kept in memory: %s", current_.c_str());
  // Reload passes over this list, so the bitmap in memory is not replaced by the empty claim.
  keptInMemory_.insert(currentItem_);
}

// False ends the caller's walk over the lists, true lets it go on to the next one.
bool CTxfCache::ReloadItem(int item, int count, LmList& list, CBmpFlt& bitmap) {
  const std::string path = ItemPath(item);
  for (;;) {
    // Tested on each round of the loop, so a file deleted during the wait leads to a rebuild.
    if (checkMode_ == 0 && !Exists(path)) {
      eng_debug_printf("TXF not found: %s   rebuilding...   \n", path.c_str());
      rebuild = 1;
      return false;
    }
    char computer[sizeof computer_ + 1] = {};
    if (bitmap.Load(path.c_str(), computer, sizeof computer_) == 0) {
      if (bitmap.ancho != list.width || bitmap.alto != list.height) {
        eng_debug_printf("Bad TXF: %s  [%s]   \n", path.c_str(), computer);
        CEngineLog::Error("Bad TXF: %s  [%s]  size: %dx%d  required: %dx%d", path.c_str(), computer, bitmap.ancho,
                          bitmap.alto, list.width, list.height);
        if (checkMode_ == 0) {
          // Written with other settings: computed again instead.
          Delete(path);
          rebuild = 1;
          return false;
        }
        // In a check mode a bitmap of the wrong size is replaced by an unlit one of the right
        // size, so later steps can rely on the dimensions.
        Unlit(bitmap, list);
        if (checkMode_ == 2) Delete(path);
      }
      eng_debug_printf("Reloading TXF:  %d / %d  %s  [%s]   \r", item + 1, count, path.c_str(), computer);
      return true;
    }
    Unlit(bitmap, list);
    if (checkMode_ != 0) {
      eng_debug_printf("TXF not found: %s   \n", path.c_str());
      CEngineLog::Error("TXF not found: %s", path.c_str());
      if (checkMode_ == 2 && Exists(path)) Delete(path);
      return true;
    }
    // Claimed by a computer that has not written it yet.
    const long long age = static_cast<long long>(std::time(nullptr)) - get_file_time(path.c_str());
    if (age > kAbandonedClaimSeconds) {
      eng_debug_printf("Deleting file '%s'...   \n", path.c_str());
      Delete(path);
      ++autoDeleted;
      // Unlike a missing file this returns true: the walk goes on and can clear further old claims
      // before the rebuild.
      rebuild = 1;
      return true;
    }
    ++readRetries;
    eng_debug_printf("Waiting 30 seconds for '%s'...   \n", path.c_str());
    for (int step = 0; step < kReadWaitSteps; ++step) {
      SleepMs(kReadWaitStepMs);
      // Deleting the claim ends the wait; the next round finds no file and asks for a rebuild.
      if (ShiftEscapeHeldNow() && AskYesNo("Delete file?", MsgAnswer::No)) {
        Delete(path);
        break;
      }
    }
  }
}

void CTxfCache::Reload(std::vector<std::unique_ptr<LmList>>& lists, CBmpFlt LmList::* which) {
  if (!active) return;
  const int count = static_cast<int>(lists.size());
  for (int i = 0; i < count; ++i) {
    eng_debug_printf("\n");
    if (keptInMemory_.count(i)) continue;
    // After a stop the remaining lists are left to the Reload that follows the next walk.
    if (!ReloadItem(i, count, *lists[static_cast<size_t>(i)], (*lists[static_cast<size_t>(i)]).*which)) break;
  }
  Report();
}

// The time runs from the construction of the cache and the counts add up over repeated walks. 3725
// seconds print as 1:02:05.
void CTxfCache::Report() {
  const unsigned seconds = (TickCountMs() - start_) / 1000;
  const unsigned h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  const char* name = path_find_name(base_.c_str());
  eng_debug_printf("\nTXF reloading finished: %s", name);
  eng_debug_printf("\ntime: %u:%02u:%02u hms", h, m, s);
  eng_debug_printf("\nwritten: %d, skipped: %d, already locked: %d", written, skipped, alreadyLocked);
  eng_debug_printf("\nwrite retries: %d, read retries: %d, auto deleted: %d\n", writeRetries, readRetries,
                   autoDeleted);
  CEngineLog::System("TXF info: %s", name);
  CEngineLog::System(" time: %u:%02u:%02u hms", h, m, s);
  CEngineLog::System(" written: %d", written);
  CEngineLog::System(" skipped: %d", skipped);
  CEngineLog::System(" already locked: %d", alreadyLocked);
  CEngineLog::System(" write retries: %d", writeRetries);
  CEngineLog::System(" read retries: %d", readRetries);
  CEngineLog::System(" auto deleted: %d", autoDeleted);
}
