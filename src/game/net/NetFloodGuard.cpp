/*
 * Limits how many probes, admissions and peer datagrams pass per second, and thins the log of
 * dropped ones. The counters share one static state, and each limit is a window that restarts a
 * second or more after it opened. NetFloodReset must size the peer table first; a slot outside it
 * is not limited.
 */
#include "game/net/NetFloodGuard.h"

#include "game/global/Log.h"
#include "game/net/NetTransportState.h"

#include <cstddef>
#include <vector>

namespace {

struct ProbeSender {
  UdpAddress address;
  NetRateWindow window;
};

struct FloodState {
  // The recent probing addresses, the oldest window replaced first.
  ProbeSender probers[64];
  NetRateWindow allProbes;
  NetRateWindow admissions;
  std::vector<NetRateWindow> peers;
  NetRateWindow logLines;
  int unsaid = 0;
  int dropped = 0;
};

FloodState& Flood() {
  static FloodState state;
  return state;
}

} // namespace

bool NetRateWindow::Allow(uint32_t nowMs, int limit) {
  // Unsigned subtraction keeps the age right when the clock wraps: start 4294967000 and now 704
  // give 1000, so a new window opens.
  if (count == 0 || nowMs - start >= 1000) {
    start = nowMs;
    count = 0;
  }
  if (count >= limit) return false;
  ++count;
  return true;
}

bool NetProbeAnswerAllowed(const UdpAddress& sender, uint32_t nowMs) {
  FloodState& f = Flood();
  ProbeSender* slot = nullptr;
  ProbeSender* reuse = nullptr;
  for (ProbeSender& p : f.probers) {
    const bool expired = p.window.count == 0 || nowMs - p.window.start >= 1000;
    if (!expired && p.address == sender) {
      slot = &p;
      break;
    }
    if (!reuse || expired || (nowMs - p.window.start > nowMs - reuse->window.start)) reuse = &p;
  }
  if (!slot) {
    slot = reuse;
    slot->address = sender;
    slot->window = NetRateWindow{};
  }
  // The sender's own limit comes first, so an address over its 4 answers uses up none of the
  // shared 64.
  if (!slot->window.Allow(nowMs, kProbeAnswersPerAddress)) return false;
  return f.allProbes.Allow(nowMs, kProbeAnswersInAll);
}

bool NetAdmissionAllowed(uint32_t nowMs) { return Flood().admissions.Allow(nowMs, kAdmissionsPerSecond); }

bool NetPeerDatagramAllowed(int slot, uint32_t nowMs) {
  FloodState& f = Flood();
  if (slot < 0 || slot >= static_cast<int>(f.peers.size())) return true;
  return f.peers[static_cast<size_t>(slot)].Allow(nowMs, kPeerDatagramsPerSecond);
}

void NetFloodForgetPeer(int slot) {
  FloodState& f = Flood();
  if (slot >= 0 && slot < static_cast<int>(f.peers.size())) f.peers[static_cast<size_t>(slot)] = NetRateWindow{};
}

void NetFloodReset(int slots) {
  FloodState& f = Flood();
  // A negative slot count gives an empty table. The probe and log windows carry over.
  f.peers.assign(static_cast<size_t>(slots > 0 ? slots : 0), NetRateWindow{});
  f.admissions = NetRateWindow{};
}

void NetLogDropped(const char* reason, const UdpAddress& sender) {
  FloodState& f = Flood();
  ++f.dropped;
  if (!f.logLines.Allow(NetPingClockMs(), 1)) {
    // Held-back lines are added to the next one printed: five drops within one window print one
    // line, and the next line reports 4.
    ++f.unsaid;
    return;
  }
  char ip[32];
  UdpFormatIp(sender.ip, ip, sizeof ip);
  LogError("ERROR : datagram from %s:%d dropped: %s (%d more dropped unsaid)\n", ip, sender.port, reason, f.unsaid);
  f.unsaid = 0;
}

int NetDroppedDatagrams() { return Flood().dropped; }
