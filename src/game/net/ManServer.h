#pragma once
#include "game/net/MsgChannel.h"
#include "game/net/NetShipConfig.h"

class Car;

// The server's handler of one client: makes the client's ship, sends it the
// level, the resources and the players, takes the ship's state from the
// client and answers with the records of the entities that need an update.
class ManServer : public NetSession {
public:
  ManServer(MsgChannel* channel, int slot);
  ~ManServer() override;
  void OnReceive(const unsigned char* body, int bodyLength, const unsigned char* message,
                 int messageLength) override;
  void Update(uint32_t now) override;
  void SetLocalData() override;
  void CreateClientEntity();
  void SendUsers(bool initial);
  const char* EntityName() const { return entity_; }

private:
  Car* ClientShip() const;
  void TakeConfig(const unsigned char* message, int length, bool again);

  char entity_[kNetTextMax + 1] = "";
  NetShipConfig config_;
  int updateCount_ = 0;
};

NetSession* MakeManServer(MsgChannel* channel, int slot);
// Room kept for one more entity record in the server's update.
constexpr int kNetRecordRoom = 512;
