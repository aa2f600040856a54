#pragma once
#include <cstddef>
#include <string>

// Translator from pixel-shader 1.1 assembly text (the ".psh" files) to the
// GLSL function the device compiles (platform/device/Device.h: CreatePixelShader
// takes a text that defines `vec4 PixelShaderMain()` over the names the device
// declares: vDiffuse, vSpecular, vTexCoord[i], uTex<i>, uPSConst[8],
// uBumpEnvMat[i]). It stands in for the shader assembler of the original
// platform and accepts the instruction set of version 1.0/1.1 that our shaders
// use: def, tex, texcoord, texkill, texbem, texreg2ar, texreg2gb, texm3x2pad
// with texm3x2tex, mov, add, sub, mul, mad, lrp, dp3, cnd, nop; the registers
// c0-c7, v0-v1, t0-t3, r0-r1; the source modifiers "-", "1-", "_bias", "_bx2"
// and the ".a"/".b" replicate selectors; the instruction modifiers _x2, _x4,
// _d2, _sat; the write masks .rgb, .a, .rgba (or .xyz, .w, .xyzw) and
// co-issued pairs ("+" prefix). Anything else is refused with a message that
// names the line.
//
// texbem tN, tM samples stage N at its coordinate plus stage N's bump matrix
// times tM.rg. texm3x2pad tN, tM followed by texm3x2tex tN+1, tM (whose source
// may carry _bx2) samples stage N+1 at the dot products of the coordinates of
// stages N and N+1 (three components each) with tM.rgb. Arithmetic results
// are kept within -1..1, the range version 1.1 hardware guarantees; the
// function answers r0 clamped to 0..1. Constants given with "def" are compiled
// in and ignore the run-time values; both kinds of constant are kept within
// -1..1 as well.

constexpr int kPixelShader11Stages = 4;
constexpr int kPixelShader11Constants = 8;

struct PixelShader11Program {
  std::string source;
  unsigned samplerMask = 0;       // bit i: uTex<i> is read
  unsigned texCoordMask = 0;      // bit i: vTexCoord[i] is read
  unsigned constantMask = 0;      // bit i: uPSConst[i] is read (not given by def)
  unsigned definedMask = 0;       // bit i: c<i> is given by def
  float defined[kPixelShader11Constants][4] = {};
  unsigned bumpMatrixMask = 0;    // bit i: uBumpEnvMat[i] is read
  bool usesDiffuse = false;       // v0
  bool usesSpecular = false;      // v1
  bool killsPixels = false;       // texkill present
  int textureInstructions = 0;
  int arithmeticInstructions = 0; // a co-issued pair counts once
};

// Translates `length` bytes of shader text. On failure answers false and puts
// one line per problem into `errors` ("(line): error: text"); `out` is then
// unspecified.
bool TranslatePixelShader11(const char* text, size_t length, PixelShader11Program& out, std::string& errors);
