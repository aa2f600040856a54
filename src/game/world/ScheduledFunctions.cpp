/*
 * Keeps delayed calls sorted by time and runs those that are due. Add inserts in order and RunDue
 * takes from the front, while DeleteByName and Clear drop calls unrun. Since a running call may
 * change the list, its entry is found again by serial.
 */
#include "game/world/ScheduledFunctions.h"

#include "game/global/StrUtil.h"

#include <cstring>

void ScheduledFunctions::Add(float time, ScheduledCall* call, const char* name) {
  Entry e{time, nextSerial_++, false, {}, call};
  StrCopy(e.name, name ? name : "", sizeof e.name);
  // Equal times are passed over: a new 3 in 1, 3, 5 goes before the 5.
  auto at = entries_.begin();
  while (at != entries_.end() && at->time <= time) ++at;
  entries_.insert(at, e);
}

void ScheduledFunctions::DeleteByName(const char* name) {
  if (!name) return;
  for (size_t i = 0; i < entries_.size();) {
    if (!entries_[i].running && std::strcmp(entries_[i].name, name) == 0) {
      ScheduledCall* call = entries_[i].call;
      // Erased before the delete, because releasing a call may run script code that changes the
      // list.
      entries_.erase(entries_.begin() + static_cast<long>(i));
      delete call;
    } else {
      ++i;
    }
  }
}

void ScheduledFunctions::RunDue(float now) {
  // Calls made now may add or delete entries; entries added meanwhile wait for
  // the next update.
  const unsigned lastWaiting = nextSerial_;
  for (;;) {
    size_t i = 0;
    while (i < entries_.size() && (entries_[i].running || entries_[i].serial >= lastWaiting)) ++i;
    // The comparison is strict, so an entry due exactly at now waits.
    if (i == entries_.size() || !(entries_[i].time < now)) return;
    const unsigned serial = entries_[i].serial;
    entries_[i].running = true;
    entries_[i].call->Run();
    for (size_t j = 0; j < entries_.size(); ++j) {
      if (entries_[j].serial == serial) {
        ScheduledCall* call = entries_[j].call;
        entries_.erase(entries_.begin() + static_cast<long>(j));
        delete call;
        break;
      }
    }
  }
}

void ScheduledFunctions::Clear() {
  // Taken out first: releasing a call may run script code that adds entries.
  std::vector<Entry> old;
  old.swap(entries_);
  for (Entry& e : old) delete e.call;
}
