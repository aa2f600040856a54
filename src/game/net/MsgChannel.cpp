#include "game/net/MsgChannel.h"

#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/StaticBuffer.h"
#include "game/net/NetFloodGuard.h"
#include "game/net/NetGVars.h"
#include "game/net/NetScratch.h"
#include "game/net/NetTransport.h"

#include <algorithm>
#include <cstring>

namespace {

NetHandlerFactory g_factory = nullptr;
uint32_t g_sendPeriod = 100;

} // namespace

NetSession::~NetSession() {
  if (channel_) channel_->ForgetHandler();
}

void NetSetHandlerFactory(NetHandlerFactory factory) { g_factory = factory; }
void NetSetSendPeriod(uint32_t milliseconds) { g_sendPeriod = milliseconds; }
uint32_t NetGetSendPeriod() { return g_sendPeriod; }

MsgChannel::MsgChannel(int slot) {
  if (g_factory) handler_ = g_factory(this, slot);
}

MsgChannel::~MsgChannel() { Close(); }

void MsgChannel::QueueMessage(const void* message, int length) {
  std::vector<unsigned char> node(static_cast<size_t>(length) + 1);
  node[0] = nextSequence_ & 0x7F;
  ++nextSequence_;
  if (length > 0) std::memcpy(node.data() + 1, message, static_cast<size_t>(length));
  queue_.push_back(std::move(node));
}

bool MsgChannel::PopMessage() {
  if (queue_.empty()) return false;
  queue_.pop_front();
  return true;
}

bool MsgChannel::HasQueued(unsigned char kind) const {
  for (const auto& node : queue_)
    if (node.size() > 1 && node[1] == kind) return true;
  return false;
}

int MsgChannel::Send(uint32_t now, int slot, int bodyLength, const void* body) {
  lastSendTime_ = now;
  if (pingStart_ == 0) pingStart_ = now;
  if (lastReceiveTime_ == 0) lastReceiveTime_ = now;
  CheckState(now);
  const int reliable = queue_.empty() ? 0 : static_cast<int>(queue_.front().size());
  const int total = static_cast<uint16_t>(kNetHeaderSize + bodyLength + reliable);
  auto* d = static_cast<unsigned char*>(NetScratch().Get(total));
  d[0] = static_cast<unsigned char>((lastReceived_ & 0x7F) | (toggle_ ? 0x80 : 0));
  d[1] = static_cast<unsigned char>(reliable & 0xFF);
  d[2] = static_cast<unsigned char>((reliable >> 8) & 0xFF);
  if (reliable) std::memcpy(d + kNetHeaderSize, queue_.front().data(), static_cast<size_t>(reliable));
  if (bodyLength > 0) std::memcpy(d + kNetHeaderSize + reliable, body, static_cast<size_t>(bodyLength));
  bool sent = false;
  if (GetNetMode() == NET_SERVER) sent = slot >= 0 && NetSendToPeer(d, total, slot);
  else if (GetNetMode() == NET_CLIENT) sent = NetSendToRemote(d, total) == total;
  NetScratch().Release();
  return sent ? total : 0;
}

bool MsgChannel::Receive(uint32_t now, const unsigned char* d, int length, unsigned char* body, int* bodyCapacity,
                         unsigned char* message, int* messageCapacity) {
  const int reliable = length >= kNetHeaderSize ? d[1] | (d[2] << 8) : 0;
  if (length < kNetHeaderSize || reliable > length - kNetHeaderSize) {
    *bodyCapacity = *messageCapacity = 0;
    return false;
  }
  const int bit = (d[0] & 0x80) ? 1 : 0;
  const bool server = GetNetMode() == NET_SERVER;
  if ((server && bit == toggle_) || (!server && bit != toggle_)) {
    ping_ = pingStart_ ? static_cast<int>(now - pingStart_) : 0;
    toggle_ = 1 - toggle_;
    pingStart_ = 0;
  }
  lastReceiveTime_ = now;
  if (state_ == NET_CHANNEL_NEW || state_ == NET_CHANNEL_WAITING) state_ = NET_CHANNEL_CONNECTED;
  if (!queue_.empty() && (d[0] & 0x7F) == (queue_.front()[0] & 0x7F)) {
    PopMessage();
    acknowledged_ = true;
  }
  if (reliable > 1 && (d[3] & 0x7F) == ((lastReceived_ + 1) & 0x7F)) {
    lastReceived_ = d[3] & 0x7F;
    *messageCapacity = std::min(*messageCapacity, reliable - 1);
    std::memcpy(message, d + 4, static_cast<size_t>(*messageCapacity));
    if (*messageCapacity > 0 && message[0] == 2 && state_ != NET_CHANNEL_CLOSED) state_ = NET_CHANNEL_CLOSED;
  } else {
    *messageCapacity = 0;
  }
  *bodyCapacity = std::min(*bodyCapacity, length - reliable - kNetHeaderSize);
  std::memcpy(body, d + kNetHeaderSize + reliable, static_cast<size_t>(*bodyCapacity));
  if (handler_) handler_->OnReceive(body, *bodyCapacity, message, *messageCapacity);
  return true;
}

bool MsgChannel::Poll(uint32_t now, int* slot, unsigned char* body, int* bodyCapacity, unsigned char* message,
                      int* messageCapacity) {
  int length = *bodyCapacity + *messageCapacity + 8;
  auto* d = static_cast<unsigned char*>(NetScratch().Get(length));
  *slot = NetTransportReceive(d, &length);
  bool handled = false;
  if (*slot != -1 && length >= kNetHeaderSize) {
    // The datagram is copied out first: the handler may send, which reuses
    // the scratch buffer.
    std::vector<unsigned char>& copy = NetReceiveCopy();
    copy.assign(d, d + length);
    NetScratch().Release();
    handled = Receive(now, copy.data(), length, body, bodyCapacity, message, messageCapacity);
    if (!handled) NetLogDropped("its reliable part runs past its end", NetPeerAddress(-1));
    return handled;
  }
  NetScratch().Release();
  return false;
}

int MsgChannel::CheckState(uint32_t now) {
  const uint32_t silence = now - lastReceiveTime_;
  if (state_ == NET_CHANNEL_DISCONNECTING) {
    if (silence > kNetDisconnectSilence) state_ = NET_CHANNEL_CLOSED;
  } else if (gvNetTimeOut.value >= 0 && silence > static_cast<uint32_t>(gvNetTimeOut.value)) {
    state_ = NET_CHANNEL_CLOSED;
  } else if (silence > kNetWaitingSilence && state_ != NET_CHANNEL_CLOSED) {
    state_ = NET_CHANNEL_WAITING;
  }
  return state_;
}

bool MsgChannel::KeepAlive(uint32_t now, int slot) {
  if (static_cast<int32_t>(now - (lastSendTime_ + g_sendPeriod)) > 0) Send(now, slot, 0, nullptr);
  return state_ != NET_CHANNEL_CLOSED;
}

uint32_t MsgChannel::TimeToSend(uint32_t now) const {
  const uint32_t elapsed = now - lastSendTime_;
  return g_sendPeriod > elapsed ? g_sendPeriod - elapsed : 0;
}

void MsgChannel::Disconnect() {
  const unsigned char goodbye = 2;
  QueueMessage(&goodbye, 1);
  state_ = NET_CHANNEL_DISCONNECTING;
}

void MsgChannel::RequestFullData() {
  CheckText(GetNetMode() == NET_CLIENT, "GetNetMode()==NET_CLIENT");
  if (HasQueued(5)) return;
  const unsigned char request = 5;
  QueueMessage(&request, 1);
  LogDetail("I need full data brother!\n");
}

void MsgChannel::Close() {
  delete handler_;
  handler_ = nullptr;
  queue_.clear();
}
