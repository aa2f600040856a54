// Chat lines and user strings between the players.
#include "game/net/MsgChannel.h"
#include "game/net/Net.h"
#include "game/net/NetMessages.h"

namespace {

bool SendText(unsigned char kind, const char* text, int id) {
  unsigned char message[2 + kNetTextMax];
  NetMessageWriter out(message, sizeof message);
  out.U8(kind);
  out.ShortString(text ? text : "", kNetTextMax);
  if (NetIsServer()) {
    if (id == -1) {
      NetSendToAll(message, out.Length());
      return true;
    }
    MsgChannel* channel = NetGetChannel(id);
    if (!channel) return false;
    channel->QueueMessage(message, out.Length());
    return true;
  }
  if (NetIsClient() && GetClientChannel()) {
    GetClientChannel()->QueueMessage(message, out.Length());
    return true;
  }
  return false;
}

} // namespace

bool NetSendChatString(const char* text, int id) { return SendText(NET_MSG_CHAT, text, id); }
bool NetSendUsrString(const char* text, int id) { return SendText(NET_MSG_USR_STRING, text, id); }
