// Network play is not built yet: no client channel exists, and one asked
// for is still connecting.
#include "game/menu/ClientChannelState.h"

int ClientChannelState() { return 0; }
