#pragma once
#include "game/net/MsgChannel.h"
#include "game/net/NetMessages.h"

class cFileMem;

// The client's handler: announces the player's ship, sends its state at
// every send period and applies what the server sends.
class ManClient : public NetSession {
public:
  ManClient(MsgChannel* channel, int slot);
  ~ManClient() override;
  void OnReceive(const unsigned char* body, int bodyLength, const unsigned char* message,
                 int messageLength) override;
  void Update(uint32_t now) override;
  virtual void SendConfig(int kind);
  const char* OwnVehicle() const { return ownVehicle_; }

private:
  void ReadRecords(const unsigned char* body, int length);
  void HandleMessage(const unsigned char* message, int length);

  char ownVehicle_[kNetTextMax + 1] = "";
};

NetSession* MakeManClient(MsgChannel* channel, int slot);
