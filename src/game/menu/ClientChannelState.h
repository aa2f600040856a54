#pragma once

// The state of a network client's channel to its server: 0 connecting,
// 1 connected, 2 waiting for the server's answer, 3 timed out, 4 disconnected.
int ClientChannelState();
