#pragma once

// The state of a network client's channel to its server: 0 connecting,
// 1 connected, 2 waiting for the server's answer, 3 closed, 4 disconnecting;
// 0 while no channel exists.
int ClientChannelState();
