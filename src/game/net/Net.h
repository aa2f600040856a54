#pragma once

void NetDataReset();
void NetDataFree();
bool NetIsServer();
bool NetIsClient();
bool NetInitServer(const char* level, int maxClients, int port);
bool NetCloseServer(const char* level);
bool NetLeaveServer(const char* level);
bool IsGameNetServer();
bool NetClientPoll();
void NetBrowserPoll();
bool NetDoneBrowser();
bool NetClientRequestFullData();
