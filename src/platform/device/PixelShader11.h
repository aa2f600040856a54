#pragma once
#include <cstddef>
#include <string>

// Translator from pixel-shader 1.1 assembly text (the ".psh" files) to a GLSL
// fragment function, standing in for the shader assembler of the original
// platform. It accepts the instruction set of version 1.0/1.1: def, tex,
// texcoord, texkill, texbem, texbeml, texreg2ar, texreg2gb, mov, add, sub, mul,
// mad, lrp, dp3, cnd, nop; the registers c0-c7, v0-v1, t0-t3, r0-r1; the source
// modifiers "-", "1-", "_bias", "_bx2" and the ".a"/".b" replicate selectors;
// the instruction modifiers _x2, _x4, _d2, _sat; the write masks .rgb, .a,
// .rgba (or .xyz, .w, .xyzw) and co-issued pairs ("+" prefix). Anything else
// is refused with a message that names the line.
//
// The translated text declares only what it uses and one function:
//
//   uniform sampler2D ps11_Sampler<i>;   // the texture bound to stage i
//   uniform vec4      ps11_Const[8];     // constant registers set at run time
//   uniform mat2      ps11_BumpEnvMat<i>;// stage i's bump matrix, built as
//                                        // mat2(M00, M01, M10, M11)
//   uniform vec2      ps11_BumpLum<i>;   // stage i's luminance (scale, offset)
//   vec4 ps11_Main(vec4 tc0, vec4 tc1, vec4 tc2, vec4 tc3, vec4 v0, vec4 v1);
//
// tc<i> is the texture coordinate of stage i after coordinate generation and
// the stage's texture transform; v0 and v1 are the diffuse and specular
// colours. ps11_Main answers r0 clamped to 0..1; alpha test, fog and blending
// stay with the caller, as they follow the pixel shader. Arithmetic results
// are kept within -1..1, the range version 1.1 hardware guarantees. Constants
// given with "def" are compiled in and ignore the run-time values.
// The text uses GLSL's texture(); a caller on an older GLSL may define it.

constexpr int kPixelShader11Stages = 4;
constexpr int kPixelShader11Constants = 8;

struct PixelShader11Program {
  std::string source;
  unsigned samplerMask = 0;       // bit i: ps11_Sampler<i> is read
  unsigned texCoordMask = 0;      // bit i: tc<i> is read
  unsigned constantMask = 0;      // bit i: ps11_Const[i] is read (not given by def)
  unsigned definedMask = 0;       // bit i: c<i> is given by def
  float defined[kPixelShader11Constants][4] = {};
  unsigned bumpMatrixMask = 0;    // bit i: ps11_BumpEnvMat<i> is read
  unsigned bumpLuminanceMask = 0; // bit i: ps11_BumpLum<i> is read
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
