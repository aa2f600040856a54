#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class MsgChannel;

enum NetChannelState {
  NET_CHANNEL_NEW = 0,
  NET_CHANNEL_CONNECTED = 1,
  NET_CHANNEL_WAITING = 2,
  NET_CHANNEL_CLOSED = 3,
  NET_CHANNEL_DISCONNECTING = 4,
};

// The handler of a channel: gives meaning to what arrives and builds what
// goes out (the client's or the server's session).
class NetSession {
public:
  NetSession(MsgChannel* channel, int slot) : slot_(slot), channel_(channel) {}
  virtual ~NetSession();
  NetSession(const NetSession&) = delete;
  NetSession& operator=(const NetSession&) = delete;
  virtual void OnReceive(const unsigned char* body, int bodyLength, const unsigned char* message,
                         int messageLength) = 0;
  virtual void Update(uint32_t now) = 0;
  virtual void SetLocalData() {}
  int GetSlot() const { return slot_; }
  MsgChannel* GetChannel() const { return channel_; }

protected:
  int slot_;
  MsgChannel* channel_;
};

using NetHandlerFactory = NetSession* (*)(MsgChannel* channel, int slot);
void NetSetHandlerFactory(NetHandlerFactory factory);
void NetSetSendPeriod(uint32_t milliseconds);
uint32_t NetGetSendPeriod();

constexpr uint32_t kNetWaitingSilence = 5000;
constexpr uint32_t kNetDisconnectSilence = 2000;
constexpr int kNetHeaderSize = 3;

// One end of the game protocol with one peer: stop-and-wait reliable
// messages, the handler's unreliable body in every datagram, keep-alive,
// time-out and ping.
class MsgChannel {
public:
  explicit MsgChannel(int slot);
  ~MsgChannel();
  MsgChannel(const MsgChannel&) = delete;
  MsgChannel& operator=(const MsgChannel&) = delete;

  void QueueMessage(const void* message, int length);
  bool PopMessage();
  // The datagram's length, or 0 when nothing was sent.
  int Send(uint32_t now, int slot, int bodyLength, const void* body);
  // Handles one received datagram; false (and nothing taken) for one whose
  // reliable part runs past its end.
  bool Receive(uint32_t now, const unsigned char* datagram, int length, unsigned char* body, int* bodyCapacity,
               unsigned char* message, int* messageCapacity);
  bool Poll(uint32_t now, int* slot, unsigned char* body, int* bodyCapacity, unsigned char* message,
            int* messageCapacity);
  int CheckState(uint32_t now);
  bool KeepAlive(uint32_t now, int slot);
  uint32_t TimeToSend(uint32_t now) const;
  void Disconnect();
  void RequestFullData();
  void Close();

  int GetState() const { return state_; }
  int GetPing() const { return ping_; }
  uint32_t LastSendTime() const { return lastSendTime_; }
  NetSession* GetHandler() const { return handler_; }
  // Whether the peer has acknowledged a message of this end's.
  bool Acknowledged() const { return acknowledged_; }
  void ForgetHandler() { handler_ = nullptr; }
  // Queued messages, the one in flight first (sequence byte, then the message).
  int QueuedCount() const { return static_cast<int>(queue_.size()); }
  const std::vector<unsigned char>& QueuedAt(int index) const { return queue_[static_cast<size_t>(index)]; }
  bool HasQueued(unsigned char kind) const;

private:
  std::deque<std::vector<unsigned char>> queue_;
  uint8_t nextSequence_ = 0;
  uint8_t lastReceived_ = 127;
  uint32_t lastReceiveTime_ = 0;
  int state_ = NET_CHANNEL_NEW;
  uint32_t pingStart_ = 0;
  int toggle_ = 0;
  int ping_ = 0;
  uint32_t lastSendTime_ = 0;
  bool acknowledged_ = false;
  NetSession* handler_ = nullptr;
};
