/*
 * Checks the translation of ps.1.1 text by itself, without a device. Each test passes a program
 * through Translate and looks at the usage masks and counts, at pieces of the generated shader
 * source, or at the error text. The source is matched by exact substrings, so a change of spelling
 * or spacing in the generator shows up here even when its meaning stays the same. The last test
 * needs a folder of sample shaders named by an environment variable.
 */
#include "platform/device/PixelShader11.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

bool Translate(const std::string& text, PixelShader11Program& out, std::string& errors) {
  return TranslatePixelShader11(text.data(), text.size(), out, errors);
}

TEST(PixelShader11, ReportsWhatTheProgramUses) {
  const std::string text = "; glow\n"
                           "ps.1.1\n"
                           "def c2, 0.5, 2.0, -3, 1 // clamped to -1..1\n"
                           "tex t0\n"
                           "tex t1\n"
                           "texbem t2, t1\n"
                           "mul_x4 r0.rgb, t0, v0\n"
                           "+mul r0.a, t0.a, v0.a\n"
                           "mad r0.rgb, t2, c0, r0 /* c0 at run time */\n"
                           "add r0.rgb, r0, c2\n";
  PixelShader11Program p;
  std::string errors;
  ASSERT_TRUE(Translate(text, p, errors)) << errors;
  // Bit n stands for stage or register n. texbem samples its own stage 2 as well as using t1, so
  // three bits are set.
  EXPECT_EQ(p.samplerMask, 0x7u);
  EXPECT_EQ(p.texCoordMask, 0x7u);
  // Only constants that must be supplied at run time count here: c0 does, while c2 has its own def
  // and appears in definedMask instead.
  EXPECT_EQ(p.constantMask, 0x1u);
  EXPECT_EQ(p.definedMask, 0x4u);
  EXPECT_FLOAT_EQ(p.defined[2][1], 2.0f); // as written; the register itself holds 1
  EXPECT_EQ(p.bumpMatrixMask, 0x4u);
  EXPECT_TRUE(p.usesDiffuse);
  EXPECT_FALSE(p.usesSpecular);
  EXPECT_EQ(p.textureInstructions, 3);
  // The co-issued mul pair counts as one instruction, next to mad and add.
  EXPECT_EQ(p.arithmeticInstructions, 3);
  EXPECT_NE(p.source.find("vec4 PixelShaderMain()"), std::string::npos);
  EXPECT_NE(p.source.find("texture(uTex2, vTexCoord[2].xy + mat2(uBumpEnvMat[2].x"), std::string::npos);
  EXPECT_NE(p.source.find("uPSConst[0]"), std::string::npos);
  // The values 2.0 and -3 are clamped to 1.0 and -1.0 in the source, though `defined` keeps them
  // as written.
  EXPECT_NE(p.source.find("const vec4 c2 = vec4(0.5, 1.0, -1.0, 1.0);"), std::string::npos);
  EXPECT_EQ(p.source.find("uTex3"), std::string::npos);
}

TEST(PixelShader11, MatrixPairSamplesAtTheDotProductsOfItsCoordinates) {
  const std::string text = "ps.1.1\ntex t0\ntexm3x2pad t1, t0_bx2\ntexm3x2tex t2, t0_bx2\nmov r0, t2\n";
  PixelShader11Program p;
  std::string errors;
  ASSERT_TRUE(Translate(text, p, errors)) << errors;
  // Stage 1 only contributes a row of the matrix and samples nothing, so its bit is missing here
  // (0x5) but present among the coordinates (0x7).
  EXPECT_EQ(p.samplerMask, 0x5u);
  EXPECT_EQ(p.texCoordMask, 0x7u);
  EXPECT_NE(p.source.find("float pad1 = dot(vTexCoord[1].xyz, (2.0 * (t0 - vec4(0.5))).rgb);"), std::string::npos)
      << p.source;
  EXPECT_NE(p.source.find("t2 = texture(uTex2, vec2(pad1, dot(vTexCoord[2].xyz, (2.0 * (t0 - vec4(0.5))).rgb)));"),
            std::string::npos)
      << p.source;
}

TEST(PixelShader11, CoIssuedPairReadsBeforeEitherWrites) {
  // The alpha half reads r0.a as it was before the colour half wrote r0.
  const std::string text = "ps.1.1\ntex t0\nmov r0, t0\nmul r0.rgb, r0, 1-r0.a\n+add r0.a, r0, t0_bx2\n";
  PixelShader11Program p;
  std::string errors;
  ASSERT_TRUE(Translate(text, p, errors)) << errors;
  const size_t firstAssign = p.source.find("r0.rgb = ");
  const size_t secondTemp = p.source.find("vec4 s2 = ");
  ASSERT_NE(firstAssign, std::string::npos);
  ASSERT_NE(secondTemp, std::string::npos);
  // The second half must be computed into its temporary before the first half is assigned;
  // otherwise it could read a register its partner has just changed.
  EXPECT_LT(secondTemp, firstAssign);
  EXPECT_NE(p.source.find("(vec4(1.0) - vec4(r0.a))"), std::string::npos);
  EXPECT_NE(p.source.find("(2.0 * (t0 - vec4(0.5)))"), std::string::npos);
}

TEST(PixelShader11, RefusesWhatItCannotRun) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"tex t0\nmov r0, t0\n", "(1): error: the shader must begin with its version"},
      {"ps.1.4\ntexld r0, t0\n", "(1): error: unsupported shader version"},
      {"ps.1.1\ntex t0\ntexm3x3spec t1, t0, c0\n", "(3): error: unsupported instruction 'texm3x3spec'"},
      {"ps.1.1\ntex t0\ntexbeml t1, t0\nmov r0, t1\n", "(3): error: unsupported instruction 'texbeml'"},
      {"ps.1.1\ntex t0\nmov r0, r1\n", "(3): error: register r1 is read before it is written"},
      {"ps.1.1\ntex t0\nmov r0, t0\ntex t1\n", "(4): error: texture instruction 'tex' after an arithmetic"},
      {"ps.1.1\nmov r0, c8\n", "(2): error: invalid register 'c8'"},
      {"ps.1.1\nmov r0.rg, v0\n", "(2): error: unsupported write mask '.rg'"},
      {"ps.1.1\nmov v0, c0\n", "(2): error: register 'v0' cannot be written"},
      {"ps.1.1\nmov r0, v0.g\n", "(2): error: unsupported source selector '.g'"},
      {"ps.1.1\nmov r0.rgb, v0\n+mov r0.rgb, v1\n", "(3): error: a co-issued pair must write .rgb and .a separately"},
      {"ps.1.1\nmov r0, v0\n+mov r0.a, v1\n", "(3): error: a co-issued pair must write .rgb and .a separately"},
      {"ps.1.1\ntex t0\nmov r1, t0\n", "error: r0 is never written"},
      {"ps.1.1\ntex t0\ntexbem t1, t2\nmov r0, t1\n", "(3): error: texbem reads a texture register of an earlier stage"},
      {"ps.1.1\nmul_x3 r0, v0, v0\n", "(2): error: unsupported instruction modifier '_x3'"},
      {"ps.1.1\nmad r0, v0, v1\n", "(2): error: mad needs 4 operands"},
      {"ps.1.1\ndef c0, 1, 2, x, 4\nmov r0, c0\n", "(2): error: invalid number 'x'"},
      {"ps.1.1\nmov r0, v0\nmov r0, v0\nmov r0, v0\nmov r0, v0\nmov r0, v0\nmov r0, v0\nmov r0, v0\nmov r0, v0\nmov "
       "r0, v0\n",
       "(10): error: more than 8 arithmetic instructions"},
      {"ps.1.1\ntex t0\ntex t0\nmov r0, t0\n", "(3): error: t0 is written twice"},
      {"ps.1.1\ntex t0\ntexm3x2pad t1, t0\nmov r0, t0\n", "(4): error: texm3x2pad must be followed by texm3x2tex"},
      {"ps.1.1\ntex t0\ntexm3x2tex t1, t0\nmov r0, t1\n", "(3): error: texm3x2tex without texm3x2pad"},
      {"ps.1.1\ntex t0\ntex t1\ntexm3x2pad t2, t0\ntexm3x2tex t3, t1\nmov r0, t3\n",
       "(5): error: texm3x2tex must follow texm3x2pad of the stage before with the same source"},
      {"ps.1.1\ntex t0\ntexbem t1, t0_bx2\nmov r0, t1\n", "(3): error: texbem takes no source modifier here"},
  };
  for (const Case& c : cases) {
    PixelShader11Program p;
    std::string errors;
    EXPECT_FALSE(Translate(c.text, p, errors)) << c.text;
    // A substring search, so a case may give just the start of a message.
    EXPECT_NE(errors.find(c.message), std::string::npos) << c.text << "\n-> " << errors;
  }
}

TEST(PixelShader11, EveryShippedShaderTranslates) {
  const char* root = std::getenv("OLVEX_SAMPLE_DATA");
  // Without the variable the test fails rather than being skipped.
  ASSERT_NE(root, nullptr);
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(root) / "bmp")) {
    if (entry.path().extension() != ".psh") continue;
    // Read as binary, so that the translator gets the line ends just as they are stored.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    PixelShader11Program p;
    std::string errors;
    EXPECT_TRUE(Translate(text.str(), p, errors)) << entry.path() << "\n" << errors;
    ++count;
  }
  // The exact count keeps an empty or incomplete folder from passing; it has to change along with
  // the set of .psh files.
  EXPECT_EQ(count, 30);
}

} // namespace
