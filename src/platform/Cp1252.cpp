/*
 * Converts text between Windows-1252 and UTF-8 one Unicode code point at a time. Bytes below 0x80
 * and from 0xA0 up equal their code points, so only the 32 between need a table, indexed in one
 * direction and searched in the other. A null pointer gives an empty string.
 */
#include "platform/Cp1252.h"

namespace {

// Code points of the bytes 0x80..0x9F; 0 marks the five unassigned bytes.
const uint16_t kHighTable[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Three bytes are enough, as the largest code point in the table is 0x2122. For example, 0x20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

} // namespace

uint32_t Cp1252ToCodepoint(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return kHighTable[c - 0x80] ? kHighTable[c - 0x80] : c;
  return c;
}

unsigned char CodepointToCp1252(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
  // The five unassigned bytes travel as the control points of the same value.
  if (cp >= 0x80 && cp < 0xA0 && kHighTable[cp - 0x80] == 0) return static_cast<unsigned char>(cp);
  // An empty slot cannot match, because cp is at least 0x80 here.
  for (int i = 0; i < 32; ++i)
    if (kHighTable[i] == cp) return static_cast<unsigned char>(0x80 + i);
  return '?';
}

std::string Cp1252ToUtf8(const char* text) {
  std::string out;
  if (!text) return out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    AppendUtf8(out, Cp1252ToCodepoint(*p));
  return out;
}

std::string Utf8ToCp1252(const char* text) {
  std::string out;
  if (!text) return out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    uint32_t cp;
    int extra;
    if (*p < 0x80) { cp = *p; extra = 0; }
    else if ((*p & 0xE0) == 0xC0) { cp = *p & 0x1F; extra = 1; }
    else if ((*p & 0xF0) == 0xE0) { cp = *p & 0x0F; extra = 2; }
    else if ((*p & 0xF8) == 0xF0) { cp = *p & 0x07; extra = 3; }
    else { out += '?'; ++p; continue; }
    ++p;
    bool bad = false;
    for (int i = 0; i < extra; ++i) {
      // The offending byte is not consumed, so it is read again as the start of the next
      // character. The terminating zero fails this test too, which stops a cut-off sequence from
      // running past the end.
      if ((*p & 0xC0) != 0x80) { bad = true; break; }
      cp = (cp << 6) | (*p & 0x3F);
      ++p;
    }
    out += static_cast<char>(bad ? '?' : CodepointToCp1252(cp));
  }
  return out;
}
