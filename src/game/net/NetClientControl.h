#pragma once
// What the handlers need of client and server control.
#include <cstdint>

void NetClientResetCallbacks();
void NetServerResetCallbacks();
// The server's rate-limited send of an update; the bytes sent, 0 when refused.
int NetServerSend(uint32_t now, int slot, int length, const void* body);
