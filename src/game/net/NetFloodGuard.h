#pragma once
#include "platform/UdpSocket.h"

#include <cstdint>

// Limits on what strangers and peers can make the server do, counted over
// windows of one second of real time.
struct NetRateWindow {
  uint32_t start = 0;
  int count = 0;
  // Counts one event; false when the window already holds `limit`.
  bool Allow(uint32_t nowMs, int limit);
};

constexpr int kProbeAnswersPerAddress = 4;
constexpr int kProbeAnswersInAll = 64;
constexpr int kAdmissionsPerSecond = 8;
constexpr int kPeerDatagramsPerSecond = 100;

bool NetProbeAnswerAllowed(const UdpAddress& sender, uint32_t nowMs);
bool NetAdmissionAllowed(uint32_t nowMs);
bool NetPeerDatagramAllowed(int slot, uint32_t nowMs);
void NetFloodReset(int slots);
void NetFloodForgetPeer(int slot);
// Logs a dropped datagram, at most one line a second (with the number of
// those left unsaid).
void NetLogDropped(const char* reason, const UdpAddress& sender);
// Datagrams dropped so far, said or unsaid.
int NetDroppedDatagrams();
