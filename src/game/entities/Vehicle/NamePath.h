#pragma once
#include <cstddef>

// A resource path from a script-set format with two "%s" (a folder and a
// file name, often the same): each "%s" takes the next name, "%%" a percent
// sign. Any other conversion, a third "%s" or a result that does not fit
// leaves `out` empty and answers false, so that names from scripts and the
// network can neither overrun the buffer nor reach the C formatter.
bool FormatNamePath(char* out, size_t size, const char* format, const char* first, const char* second);
