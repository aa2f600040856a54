/*
 * Joins the prefix in gvPathInPackFile and a name; a null name gives the prefix alone.
 */
#include "game/filesys/PackPath.h"

#include "game/global/StrUtil.h"

GVarString gvPathInPackFile("PathInPackFile", GVF_READONLY, "",
                            "Used to convert the system to the new pack system...");

void MakePackPath(char* buffer, int size, const char* name) {
  StrFormat(buffer, size, "%s%s", gvPathInPackFile.Str(), name ? name : "");
}
