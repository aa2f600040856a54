// The datagrams and messages a network peer sends: the first byte chooses
// the reader (0 a datagram a client receives from its server, 1 one a
// server receives from a client, 2 a master server's reply, 3 a server's
// answer to a browser, 4 a resource message, 5 a user message) and the rest
// is the input. Nothing a peer sends may stop the program.

#include "FuzzPeerWorld.h"
#include "FuzzTarget.h"

#include "game/net/ManClient.h"
#include "game/net/ManServer.h"
#include "game/net/MsgChannel.h"
#include "game/net/NetBrowser.h"
#include "game/net/NetData.h"
#include "game/net/NetMaster.h"
#include "game/net/NetMessages.h"
#include "game/net/NetTransport.h"
#include "game/net/NetTransportState.h"

#include <vector>

namespace {

struct Peers {
  FuzzPeerApp app{kNetClient};
  MsgChannel* client = nullptr;
  MsgChannel* serverSide = nullptr;
  ManServer* server = nullptr;
  UdpAddress master;
};

Peers& ThePeers() {
  static Peers* peers = [] {
    auto* p = new Peers;
    FuzzPeerWorld(p->app);
    // Datagrams the readers send go to the discard port of this machine.
    NetTransportStartClient("127.0.0.1", 9);
    NetMasterSetAddress("127.0.0.1", 9);
    p->master = UdpAddress{UdpLoopbackIp(), 9};
    NetSetHandlerFactory(MakeManClient);
    p->client = new MsgChannel(-1);
    NetSetHandlerFactory(nullptr);
    p->serverSide = new MsgChannel(3);
    p->server = new ManServer(p->serverSide, 3);
    return p;
  }();
  return *peers;
}

void Datagram(MsgChannel& channel, NetSession* handler, const uint8_t* d, int n) {
  static std::vector<unsigned char> body(kServerBufferSize), message(kServerBufferSize);
  int bodyLength = kServerBufferSize, messageLength = kServerBufferSize;
  if (!channel.Receive(1000, d, n, body.data(), &bodyLength, message.data(), &messageLength)) return;
  if (handler) handler->OnReceive(body.data(), bodyLength, message.data(), messageLength);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  Peers& p = ThePeers();
  const uint8_t* d = data + 1;
  const int n = static_cast<int>(size - 1);
  switch (data[0] % 6) {
  case 0: Datagram(*p.client, nullptr, d, n); break;
  case 1: Datagram(*p.serverSide, p.server, d, n); break;
  case 2: NetMasterReplyFrom(p.master, d, n); break;
  case 3: {
    std::vector<unsigned char> answer(d, d + n);
    answer.resize(kServerInfoSize);
    NetServerFound("127.0.0.1", 9, answer.data(), 0);
    break;
  }
  case 4: {
    NetMessageReader in(d, n);
    NetReadResources(in);
    break;
  }
  default: {
    NetMessageReader in(d, n);
    NetReadUsrDescriptors(in);
    break;
  }
  }
  return 0;
}
