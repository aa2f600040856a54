// A program linked with the game's shared library allocates from the game's
// tracked heap, as one linked with the static libraries does.
#include "game/global/ReplacedNew.inc"
