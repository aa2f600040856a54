/*
 * Defines the two program-wide scratch buffers; neither allocates memory before its first Get.
 */
#include "game/global/StaticBuffer.h"

CStaticBuffer g_ScriptBuffer;
CStaticBuffer g_NetBuffer;
