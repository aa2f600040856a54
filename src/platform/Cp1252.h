#pragma once
#include <cstdint>
#include <string>

// The program keeps its texts as Windows-1252 bytes; SDL, the terminal and the
// interpreter speak UTF-8. These convert at those edges only.
std::string Cp1252ToUtf8(const char* text);
std::string Utf8ToCp1252(const char* text);
// The single byte for a Unicode code point, or '?' when code page 1252 has none.
unsigned char CodepointToCp1252(uint32_t codepoint);
uint32_t Cp1252ToCodepoint(unsigned char c);
