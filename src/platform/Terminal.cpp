#include "platform/Terminal.h"

#include "platform/Cp1252.h"

#include <cstdio>
#include <string>
#include <unistd.h>

void TerminalWrite(const char* text, unsigned colorref) {
  if (!text) return;
  static const bool tty = ::isatty(fileno(stdout)) != 0;
  std::string utf8 = Cp1252ToUtf8(text);
  if (tty && colorref != 0) {
    unsigned r = colorref & 0xFF, g = (colorref >> 8) & 0xFF, b = (colorref >> 16) & 0xFF;
    std::fprintf(stdout, "\x1b[38;2;%u;%u;%um%s\x1b[0m", r, g, b, utf8.c_str());
  } else {
    std::fputs(utf8.c_str(), stdout);
  }
  std::fflush(stdout);
}
