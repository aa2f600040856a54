#pragma once

// The glue to an outside server-list service. Its reporting protocol is not
// this game's: a stand-in holds the service's port (the game port + 123)
// and answers nothing.
void ServerListInit(int port);
void ServerListPoll();
void ServerListClose();
