// The field parser over texts of data files: every conversion letter, the
// widths, the separators and the named types, with formats as the program
// writes them (formats are code, the texts come from files).

#include "FuzzTarget.h"

#include "game/engine3d/util/FieldParser.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size); // cut at a NUL like a C text
  unsigned char b[4];
  signed char c;
  int16_t s;
  uint16_t w;
  int32_t l;
  uint32_t d;
  float f[3];
  double g;
  char t[16] = {};
  char wide[300] = {};
  const char* in = text.c_str();
  procesa_formato(in, "&b&b&b&b", &b[0], &b[1], &b[2], &b[3]);
  procesa_formato(in, "&f&f&f", &f[0], &f[1], &f[2]);
  procesa_formato(in, "&f, &f", &f[0], &f[1]);
  procesa_formato(in, "&c &s &w", &c, &s, &w);
  procesa_formato(in, "&l,&d,&g", &l, &d, &g);
  procesa_formato(in, "x=&l y=&l", &l, &l);
  procesa_formato(in, "&(tipo_si_no)l", &l);
  procesa_formato(in, "&(tipo_bucle)b &(tipo_sample_signo)b &(tipo_sample_mnst)b", &b[0], &b[1], &b[2]);
  procesa_formato(in, "&(tipo_nota)b", &b[0]);
  procesa_formato(in, "&.*t", static_cast<int>(sizeof t) - 1, t);
  if (std::strlen(t) >= sizeof t) std::abort();
  procesa_formato(in, "&.8t,&.*t", t, static_cast<int>(sizeof wide) - 1, wide);
  if (std::strlen(wide) >= sizeof wide) std::abort();
  procesa_formato(in, "&l&l&l", nullptr, nullptr, nullptr);
  return 0;
}
