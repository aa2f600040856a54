// Pixel-shader 1.1 texts (".psh"): the translator must refuse what it does
// not know with a message per problem, and what it accepts must be a
// function the device compiles.

#include "FuzzTarget.h"

#include "FuzzDevice.h"
#include "platform/device/Device.h"
#include "platform/device/PixelShader11.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  PixelShader11Program program;
  std::string errors;
  const bool ok = TranslatePixelShader11(reinterpret_cast<const char*>(data), size, program, errors);
  if (ok == !errors.empty()) std::abort();
  if (!ok || !FuzzDevice()) return 0;
  DWORD handle = 0;
  if (FuzzDevice()->CreatePixelShader(program.source.c_str(), &handle) != D3D_OK) {
    std::fprintf(stderr, "accepted shader does not compile:\n%s\n%s\n", program.source.c_str(), LastPixelShaderLog());
    std::abort();
  }
  FuzzDevice()->DeletePixelShader(handle);
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzDevice();
  return 0;
}
