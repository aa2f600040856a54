// The M3D token reader on its own. The input is a small program and a file:
// byte 0 chooses the form (bit 0 binary, bit 1 labels), byte 1 the number n
// of tokens to read, the next n bytes the token kinds, the rest the file.
// Every read either gives a value or throws the reader's error; nothing may
// be read or written out of range.

#include "FuzzTarget.h"

#include "game/engine3d/model/M3DTokens.h"
#include "game/engine3d/util/LeeDatos.h"

#include <vector>

namespace {

const char* const kLabels[] = {"Version:", "Nombre:", "Objeto:", nullptr};

void ReadToken(M3DTokens& t, unsigned char op, int i) {
  const char* label = kLabels[op >> 4 & 3];
  char buffer[16];
  std::vector<int> ints;
  std::vector<float> floats;
  switch (op % 13) {
  case 0: t.Int(label); break;
  case 1: t.Float(label); break;
  case 2: t.Bool(label ? label : "Oculto:"); break;
  case 3: t.String(label, buffer, sizeof buffer, true); break;
  case 4: t.String(label, nullptr, 0, false); break;
  case 5: t.Vector(label, true); break;
  case 6: t.Vector2D(label); break;
  case 7: t.Rotation(label, true); break;
  case 8: t.Index(i); break;
  case 9: t.Transform("pivote_a_mundo"); break;
  case 10: t.TableInt("LuzR", 1 + (op >> 6), ints); break;
  case 11: t.TableFloat("PosX", 1 + (op >> 6) * 20, floats); break;
  default: t.NextLine(); break;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 16)) return 0;
  const size_t ops = data[1];
  if (size < 2 + ops) return 0;
  LeeDatos in;
  M3DTokens tok(in);
  tok.binary = data[0] & 1;
  tok.labels = data[0] & 2;
  in.PushBytes("fuzz.m3d", data + 2 + ops, static_cast<int>(size - 2 - ops), tok.binary);
  try {
    for (size_t i = 0; i < ops; ++i) ReadToken(tok, data[2 + i], static_cast<int>(i));
  } catch (const LeeDatosError&) {
  }
  return 0;
}
