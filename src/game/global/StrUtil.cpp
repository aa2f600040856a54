/*
 * Bounded string helpers working on char arrays the caller supplies: copying, printf-style
 * formatting, trimming, path splitting and one-word substitution. Each variadic formatter wraps
 * its va_list twin; the StrFormat pair cuts a result that is too long, while the cbprintf pair
 * stops the program. ChangeToFileFolder builds on SplitPath, and FormatOnly serves both
 * language-text formatters, so their texts are never interpreted by printf.
 */
#include "game/global/StrUtil.h"

#include "game/global/Check.h"
#include "platform/Paths.h"

#include <cstdio>
#include <cstring>
#include <string>

void StrCopy(char* dst, const char* src, int size) {
  Check(dst && src && size > 0);
  int i = 0;
  for (; i < size - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
}

int StrFormatV(char* dst, int size, const char* format, va_list args) {
  if (!dst || !format || size <= 0) return 0;
  int n = std::vsnprintf(dst, static_cast<size_t>(size), format, args);
  if (n < 0) {
    dst[0] = 0;
    return 0;
  }
  // vsnprintf answers the length the whole text would have had; a cut result reports what dst
  // really holds, so a 20-character text with size 8 gives 7.
  return n < size ? n : size - 1;
}

int StrFormat(char* dst, int size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = StrFormatV(dst, size, format, args);
  va_end(args);
  return n;
}

int vcbprintf(char* dst, int size, const char* format, va_list args) {
  if (!dst || !format || size <= 0) return 0;
  int n = std::vsnprintf(dst, static_cast<size_t>(size), format, args);
  if (n < 0) n = 0;
  // A length equal to size already fails, because the terminator needs a byte too.
  if (n >= size) FatalError("String size error: vcbprintf(): '%s'\n", dst);
  return n;
}

int cbprintf(char* dst, int size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vcbprintf(dst, size, format, args);
  va_end(args);
  return n;
}

void StrTrim(char* text) {
  if (!text) return;
  // Zero does not count as blank, so the forward scan stops at the terminator of an all-blank
  // text.
  auto isBlank = [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
  };
  char* start = text;
  while (isBlank(*start)) ++start;
  size_t n = std::strlen(start);
  while (n > 0 && isBlank(start[n - 1])) --n;
  std::memmove(text, start, n);
  text[n] = 0;
}

void SplitPath(const char* path, char* name, char* folder, char* extension) {
  if (!path) path = "";
  const char* base = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
  // Searching from base keeps a dot in a folder name from starting an extension. "dir/file.tar.gz"
  // gives folder "dir/", name "file.tar" and extension ".gz".
  const char* dot = std::strrchr(base, '.');
  const char* end = dot ? dot : base + std::strlen(base);
  if (folder) {
    size_t n = std::min<size_t>(base - path, kMaxPath - 1);
    std::memcpy(folder, path, n);
    folder[n] = 0;
  }
  if (name) {
    size_t n = std::min<size_t>(end - base, kMaxPath - 1);
    std::memcpy(name, base, n);
    name[n] = 0;
  }
  if (extension) StrCopy(extension, dot ? dot : "", kMaxPath);
}

char* FindSpace(char* text) {
  for (char* p = text; p && *p; ++p)
    if (*p == ' ' || *p == 31) return p;
  return nullptr;
}

const char* GetVersionString() {
  static char version[256];
  StrFormat(version, sizeof version, "%s  %s  %s", "1.0 (VID4) [U]", __DATE__, __TIME__);
  return version;
}

bool ChangeToFileFolder(const char* path, const char* subfolder) {
  char folder[kMaxPath];
  SplitPath(path, nullptr, folder, nullptr);
  if (!folder[0]) return false;
  std::string target = folder;
  // The folder keeps its separator, so a slash is added only after a colon: "C:" becomes "C:/".
  if (target.back() != '/' && target.back() != '\\') target += '/';
  if (subfolder) target += subfolder;
  return ChangeWorkingFolder(target.c_str());
}

namespace {

// Copies `text`, each "%<conversion>" replaced by `replacement` and "%%" by a
// percent sign; any other character, "%" included, as it stands.
int FormatOnly(char* out, int size, const char* text, char conversion, const char* replacement) {
  int length = 0;
  auto put = [&](const char* piece) {
    // One byte stays reserved for the terminator; what does not fit is dropped.
    for (; *piece && length < size - 1; ++piece) out[length++] = *piece;
  };
  for (const char* c = text; *c; ++c) {
    if (c[0] == '%' && c[1] == conversion) {
      put(replacement);
      ++c;
    } else if (c[0] == '%' && c[1] == '%') {
      put("%");
      ++c;
    } else {
      const char one[2] = {*c, 0};
      put(one);
    }
  }
  if (size > 0) out[length] = 0;
  return length;
}

} // namespace

int FormatLangNumber(char* out, int size, const char* text, int number) {
  char digits[16];
  StrFormat(digits, sizeof digits, "%d", number);
  return FormatOnly(out, size, text, 'd', digits);
}

int FormatWithText(char* out, int size, const char* text, const char* word) {
  return FormatOnly(out, size, text, 's', word);
}
