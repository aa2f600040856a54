#pragma once

// Deletes every save variable whose name begins with the prefix ("" = all).
void SaveVarDelPrefix(const char* prefix);
