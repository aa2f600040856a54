#pragma once

// The game's master server: servers send it text heartbeats, it answers
// with texts for the scripts and with lists of servers for browsers.
bool NetMasterSetAddress(const char* host, int port);
// Sends the text and its terminating zero to the master; false without one.
bool MasterSendString(const char* text);
bool NetMasterSet();
// Where the master's texts go (NetDataReset installs the script callback).
using NetMasterTextHandler = void (*)(const char* text);
void NetSetMasterTextHandler(NetMasterTextHandler handler);
