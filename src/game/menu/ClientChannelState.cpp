#include "game/menu/ClientChannelState.h"

#include "game/net/MsgChannel.h"
#include "game/net/Net.h"

int ClientChannelState() {
  const MsgChannel* channel = GetClientChannel();
  return channel ? channel->GetState() : NET_CHANNEL_NEW;
}
