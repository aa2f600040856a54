#pragma once
#include <cstdarg>

// Reads typed fields out of a text by a format of &-conversions:
//   &[(type)][.width|.*]letter
// letters: b 0..255 (8 bits), c -128..127 (8 bits), s -32768..32767 (16 bits),
// w 0..65535 (16 bits), l 32-bit signed, d 32-bit unsigned, f float,
// g double, t text (of at most `width` characters; the width of ".*" comes
// from the argument before the destination). A blank in the format skips
// blanks and tabs (at least one); "," skips blanks around one comma; any
// other character must match. A named type, e.g. "(tipo_si_no)", turns an
// identifier such as YES into its number first. A null destination reads
// and checks the field without storing it.
// Returns the number of fields read.
int procesa_formato(const char* ent, const char* frmt, ...);
int procesa_formato_v(const char* ent, const char* frmt, va_list args);
// One conversion, with the format cursor on "&": 0 and both cursors moved
// past what was used, or -1.
int procesa_datos(va_list* args, const char** texto, const char** formato);

// Converters of named types: the value text of an identifier, into `dest`.
int lookup_identifier(char* dest, const char* identificador, const char* const* lista, int tam_dest);
// Note names (C4 = 60, A4 = 69; sharps "#" or "x", flats "b").
int convert_note_name(char* dest, const char* nota, const char* const* lista, int tam_dest);
