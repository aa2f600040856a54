#pragma once
// What the handlers need of client and server control.
#include <cstdint>

// Whether a client or a server runs: the answers the world asks through
// NetIsClient and NetIsServer.
bool NetClientRunning();
bool NetServerRunning();
void NetClientResetCallbacks();
void NetServerResetCallbacks();
// The server's rate-limited send of an update; the bytes sent, 0 when refused.
int NetServerSend(uint32_t now, int slot, int length, const void* body);
