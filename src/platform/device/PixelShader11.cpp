/*
 * Translates ps.1.0 and ps.1.1 assembly into the text of a GLSL function, PixelShaderMain, and
 * records which samplers, coordinates, constants and colours it uses. Run first cuts the whole
 * text into statements, then handles them in order: version, def, texture instructions,
 * arithmetic. The instruction handlers check their operands and append GLSL to body_, while the
 * declarations are built last, when the masks in the program are complete. Any call of Error marks
 * the translation as failed.
 */
#include "platform/device/PixelShader11.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr int kMaxTextureInstructions = 4;
constexpr int kMaxArithmeticInstructions = 8;

enum class RegFile { None, Temp, Texture, Color, Const };

struct RegRef {
  RegFile file = RegFile::None;
  int index = 0;
};

enum class Replicate { None, Alpha, Blue };

struct SourceOperand {
  RegRef reg;
  bool negate = false;
  bool invert = false;   // "1-"
  bool bias = false;     // "_bias"
  bool bx2 = false;      // "_bx2"
  Replicate replicate = Replicate::None;
};

// Bits, so that the two halves of a co-issued pair can be tested for overlap with & and for
// completeness with |: 1 | 2 is 3, the whole register.
enum WriteMask : unsigned { kMaskRgb = 1, kMaskAlpha = 2, kMaskAll = 3 };

struct ShaderText {
  std::string declarations;
  std::string body;
};

// Holds the state of one translation, which is never reset: use a new object for each shader, as
// TranslatePixelShader11 does. The program and the error text belong to the caller and must
// outlive it.
class Translator {
public:
  Translator(PixelShader11Program& out, std::string& errors) : out_(out), errors_(errors) {}

  bool Run(std::string_view text);

private:
  // Owns copies of its words, because the comment-free line they are cut from lives for just one
  // pass of the loop in Run. Operands keep their spelling here; the parsers lower the case later.
  struct Statement {
    int line = 0;
    bool coissue = false;
    std::string opcode;                // without modifiers, lower case
    std::vector<std::string> modifiers; // "x2", "sat" ...
    std::vector<std::string> operands;
  };

  void Error(int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
  bool SplitStatement(int line, std::string_view text, Statement& st);
  bool ParseRegister(int line, std::string_view text, RegRef& reg);
  bool ParseSource(int line, std::string_view text, SourceOperand& src);
  bool ParseDest(int line, std::string_view text, RegRef& reg, unsigned& mask);
  bool ParseFloat(int line, const std::string& text, float& value);

  bool HandleVersion(const Statement& st);
  bool HandleDef(const Statement& st);
  bool HandleTexture(const Statement& st);
  bool HandleArithmetic(const Statement& st, std::string& assign);

  bool CheckReadable(int line, const RegRef& reg);
  std::string SourceExpr(const SourceOperand& src);
  std::string RegName(const RegRef& reg);
  void MarkWritten(const RegRef& reg, unsigned mask);
  std::string TempName();

  PixelShader11Program& out_;
  std::string& errors_;
  std::string body_;
  bool failed_ = false;
  bool sawVersion_ = false;
  bool sawArithmetic_ = false;
  // Bits add up over partial writes: r0.rgb followed by r0.a gives 1 | 2 = 3. Zero means no write
  // so far. Temps use just the first two entries of their row.
  unsigned written_[2][kPixelShader11Stages] = {}; // [0] temps, [1] textures: write masks
  int padStage_ = -1;        // texm3x2pad waiting for its texm3x2tex
  std::string padSource_;
  int tempCounter_ = 0;
};

// Appends one line such as "(3): error: ..." and sets failed_, which ends the translation at the
// next check in Run. A message longer than 255 characters is cut off.
void Translator::Error(int line, const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  char head[32];
  snprintf(head, sizeof head, "(%d): error: ", line);
  errors_ += head;
  errors_ += text;
  errors_ += '\n';
  failed_ = true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// The write mask a statement's destination names, without checking the rest.
unsigned DestMaskOf(const std::vector<std::string>& operands) {
  // Answers 0 for no operand, which Run treats as a bad pair. An unknown mask counts as a full
  // write, which also makes the pair fail there.
  if (operands.empty()) return 0;
  std::string d = Lower(operands[0]);
  size_t dot = d.find('.');
  if (dot == std::string::npos) return kMaskAll;
  std::string m = d.substr(dot + 1);
  if (m == "rgb" || m == "xyz") return kMaskRgb;
  if (m == "a" || m == "w") return kMaskAlpha;
  return kMaskAll;
}

// GLSL needs a point or an exponent to read a literal as float, so 2 becomes "2.0" while 1e-05
// stays as it is. Nine significant digits keep a float's exact value.
std::string FormatFloat(float v) {
  char buf[48];
  snprintf(buf, sizeof buf, "%.9g", v);
  std::string s = buf;
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

// Cuts a cleaned line into its parts without judging them: an optional +, the opcode with its
// modifiers, and the operands between commas. "+mul_x2_sat r0, t0, v0" gives coissue, "mul", the
// modifiers "x2" and "sat", and three operands.
bool Translator::SplitStatement(int line, std::string_view text, Statement& st) {
  st.line = line;
  text = Trim(text);
  if (!text.empty() && text.front() == '+') {
    st.coissue = true;
    text = Trim(text.substr(1));
  }
  size_t end = 0;
  while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
  std::string word = Lower(text.substr(0, end));
  std::string_view rest = Trim(text.substr(end));
  // The version token is one word with dots ("ps.1.1"); every other opcode
  // carries its modifiers after underscores ("mul_x2_sat").
  if (word.rfind("ps.", 0) == 0 || word.rfind("ps_", 0) == 0) {
    st.opcode = word;
  } else {
    size_t us = word.find('_');
    st.opcode = word.substr(0, us);
    while (us != std::string::npos) {
      size_t next = word.find('_', us + 1);
      st.modifiers.push_back(word.substr(us + 1, next == std::string::npos ? std::string::npos : next - us - 1));
      us = next;
    }
  }
  while (!rest.empty()) {
    size_t comma = rest.find(',');
    std::string_view op = Trim(rest.substr(0, comma));
    if (op.empty()) {
      Error(line, "missing operand");
      return false;
    }
    st.operands.emplace_back(op);
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
    if (Trim(rest).empty()) {
      Error(line, "missing operand");
      return false;
    }
  }
  return true;
}

bool Translator::ParseRegister(int line, std::string_view text, RegRef& reg) {
  std::string t = Lower(text);
  if (t.size() < 2) {
    Error(line, "invalid register '%s'", t.c_str());
    return false;
  }
  int limit = 0;
  switch (t[0]) {
  case 'r': reg.file = RegFile::Temp; limit = 2; break;
  case 't': reg.file = RegFile::Texture; limit = kPixelShader11Stages; break;
  case 'v': reg.file = RegFile::Color; limit = 2; break;
  case 'c': reg.file = RegFile::Const; limit = kPixelShader11Constants; break;
  default: Error(line, "invalid register '%s'", t.c_str()); return false;
  }
  char* end = nullptr;
  long n = std::strtol(t.c_str() + 1, &end, 10);
  // strtol by itself would accept a sign or blanks before the number, hence the digit test on the
  // character after the letter.
  if (*end != '\0' || !std::isdigit(static_cast<unsigned char>(t[1])) || n < 0 || n >= limit) {
    Error(line, "invalid register '%s'", t.c_str());
    return false;
  }
  reg.index = static_cast<int>(n);
  return true;
}

// Peels off the prefix, then suffixes from the right until a bare register name is left. "1-t0.a"
// sets invert and Alpha and leaves "t0"; "t0_bx2.a" and "t0.a_bx2" give the same operand. src must
// arrive freshly constructed, because flags are set here but not cleared.
bool Translator::ParseSource(int line, std::string_view text, SourceOperand& src) {
  std::string t = Lower(Trim(text));
  std::string_view s = t;
  if (s.rfind("1-", 0) == 0) {
    src.invert = true;
    s = Trim(s.substr(2));
  } else if (!s.empty() && s.front() == '-') {
    src.negate = true;
    s = Trim(s.substr(1));
  }
  // Modifier suffixes and the selector may come in either order.
  for (;;) {
    if (s.size() > 5 && s.substr(s.size() - 5) == "_bias") {
      src.bias = true;
      s.remove_suffix(5);
    } else if (s.size() > 4 && s.substr(s.size() - 4) == "_bx2") {
      src.bx2 = true;
      s.remove_suffix(4);
    } else if (size_t dot = s.rfind('.'); dot != std::string_view::npos) {
      std::string_view sel = s.substr(dot + 1);
      if (sel == "a" || sel == "w") src.replicate = Replicate::Alpha;
      else if (sel == "b" || sel == "z") src.replicate = Replicate::Blue;
      else if (sel != "rgba" && sel != "xyzw") {
        Error(line, "unsupported source selector '.%.*s'", static_cast<int>(sel.size()), sel.data());
        return false;
      }
      s = s.substr(0, dot);
    } else {
      break;
    }
  }
  if (src.bias && src.bx2) {
    Error(line, "_bias and _bx2 on one source");
    return false;
  }
  if (src.invert && (src.bias || src.bx2)) {
    Error(line, "'1-' cannot be combined with _bias or _bx2");
    return false;
  }
  return ParseRegister(line, s, src.reg);
}

// Without a mask the whole register is written. Only temps and textures pass, so HandleArithmetic
// can hand the result to MarkWritten, which tells just those two files apart.
bool Translator::ParseDest(int line, std::string_view text, RegRef& reg, unsigned& mask) {
  std::string t = Lower(Trim(text));
  mask = kMaskAll;
  size_t dot = t.find('.');
  if (dot != std::string::npos) {
    std::string m = t.substr(dot + 1);
    if (m == "rgba" || m == "xyzw") mask = kMaskAll;
    else if (m == "rgb" || m == "xyz") mask = kMaskRgb;
    else if (m == "a" || m == "w") mask = kMaskAlpha;
    else {
      Error(line, "unsupported write mask '.%s'", m.c_str());
      return false;
    }
    t.resize(dot);
  }
  if (!ParseRegister(line, t, reg)) return false;
  if (reg.file != RegFile::Temp && reg.file != RegFile::Texture) {
    Error(line, "register '%s' cannot be written", t.c_str());
    return false;
  }
  return true;
}

bool Translator::ParseFloat(int line, const std::string& text, float& value) {
  const char* s = text.c_str();
  char* end = nullptr;
  value = std::strtof(s, &end);
  // Both tests matter: end == s means no number at all, and a remaining character means trailing
  // text such as "0.5x".
  if (end == s || *end != '\0') {
    Error(line, "invalid number '%s'", text.c_str());
    return false;
  }
  return true;
}

// The r, t and c names must match the declarations Run writes; vDiffuse and vSpecular are not
// declared there and have to come from the surrounding shader.
std::string Translator::RegName(const RegRef& reg) {
  char buf[32];
  switch (reg.file) {
  case RegFile::Temp: snprintf(buf, sizeof buf, "r%d", reg.index); break;
  case RegFile::Texture: snprintf(buf, sizeof buf, "t%d", reg.index); break;
  case RegFile::Color: snprintf(buf, sizeof buf, "%s", reg.index == 0 ? "vDiffuse" : "vSpecular"); break;
  case RegFile::Const: snprintf(buf, sizeof buf, "c%d", reg.index); break;
  case RegFile::None: buf[0] = '\0'; break;
  }
  return buf;
}

// Besides checking, this records which colours and constants the shader reads, so a source has to
// pass through it or its input goes unreported. Colours and constants are always readable. One
// written channel is enough for a temp or texture register to pass.
bool Translator::CheckReadable(int line, const RegRef& reg) {
  switch (reg.file) {
  case RegFile::Temp:
  case RegFile::Texture: {
    unsigned w = written_[reg.file == RegFile::Temp ? 0 : 1][reg.index];
    if (w == 0) {
      Error(line, "register %s is read before it is written", RegName(reg).c_str());
      return false;
    }
    return true;
  }
  case RegFile::Color:
    (reg.index == 0 ? out_.usesDiffuse : out_.usesSpecular) = true;
    return true;
  case RegFile::Const:
    // A constant given by def has its value in the shader text, so only the others are asked for
    // as uniforms.
    if (!(out_.definedMask & (1u << reg.index))) out_.constantMask |= 1u << reg.index;
    return true;
  case RegFile::None: break;
  }
  return false;
}

void Translator::MarkWritten(const RegRef& reg, unsigned mask) {
  written_[reg.file == RegFile::Temp ? 0 : 1][reg.index] |= mask;
}

std::string Translator::TempName() {
  char buf[16];
  snprintf(buf, sizeof buf, "s%d", tempCounter_++);
  return buf;
}

// Applies the parts from the inside out: channel selection, then bias or scaling, then inversion
// or sign. For "-t0.a_bx2" with alpha 0.75 that is 2 * (0.75 - 0.5) = 0.5, then -0.5. The outer
// brackets let HandleArithmetic join the results with operators without care for precedence.
std::string Translator::SourceExpr(const SourceOperand& src) {
  std::string e = RegName(src.reg);
  if (src.replicate == Replicate::Alpha) e = "vec4(" + e + ".a)";
  else if (src.replicate == Replicate::Blue) e = "vec4(" + e + ".b)";
  if (src.bias) e = "(" + e + " - vec4(0.5))";
  else if (src.bx2) e = "(2.0 * (" + e + " - vec4(0.5)))";
  if (src.invert) e = "(vec4(1.0) - " + e + ")";
  else if (src.negate) e = "(-" + e + ")";
  return e;
}

bool Translator::HandleVersion(const Statement& st) {
  if (st.opcode == "ps.1.1" || st.opcode == "ps.1.0" || st.opcode == "ps_1_1" || st.opcode == "ps_1_0") {
    if (!st.operands.empty()) Error(st.line, "unexpected text after the version");
    sawVersion_ = true;
    return true;
  }
  if (st.opcode.rfind("ps", 0) == 0)
    Error(st.line, "unsupported shader version '%s' (only ps.1.0 and ps.1.1)", st.opcode.c_str());
  else
    Error(st.line, "the shader must begin with its version (ps.1.1)");
  return false;
}

bool Translator::HandleDef(const Statement& st) {
  if (st.operands.size() != 5) {
    Error(st.line, "def needs a constant register and four values");
    return false;
  }
  RegRef reg;
  if (!ParseRegister(st.line, st.operands[0], reg)) return false;
  if (reg.file != RegFile::Const) {
    Error(st.line, "def needs a constant register");
    return false;
  }
  if (out_.constantMask & (1u << reg.index)) {
    Error(st.line, "c%d is defined after it was read", reg.index);
    return false;
  }
  float v[4];
  for (int i = 0; i < 4; ++i)
    if (!ParseFloat(st.line, st.operands[1 + i], v[i])) return false;
  out_.definedMask |= 1u << reg.index;
  for (int i = 0; i < 4; ++i) out_.defined[reg.index][i] = v[i];
  return true;
}

// Checks order, operands and limits first, then emits the GLSL for the stage named by the
// destination: register tN goes with coordinate set N and, where it samples, sampler N. The masks
// in out_ collect what that GLSL needs from outside.
bool Translator::HandleTexture(const Statement& st) {
  if (sawArithmetic_) {
    Error(st.line, "texture instruction '%s' after an arithmetic instruction", st.opcode.c_str());
    return false;
  }
  if (!st.modifiers.empty() || st.coissue) {
    Error(st.line, "texture instructions take no modifiers");
    return false;
  }
  static const char* const kKnown[] = {"tex",       "texcoord",  "texkill",    "texbem",
                                       "texreg2ar", "texreg2gb", "texm3x2pad", "texm3x2tex"};
  if (std::find_if(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return st.opcode == k; }) ==
      std::end(kKnown)) {
    Error(st.line, "unsupported instruction '%s'", st.opcode.c_str());
    return false;
  }
  const bool matrix = st.opcode == "texm3x2pad" || st.opcode == "texm3x2tex";
  // Covers both mistakes in one test: a pad is waiting and another opcode comes, or texm3x2tex
  // comes with no pad waiting.
  if ((padStage_ >= 0) != (st.opcode == "texm3x2tex")) {
    Error(st.line, padStage_ >= 0 ? "texm3x2pad must be followed by texm3x2tex" : "texm3x2tex without texm3x2pad");
    return false;
  }
  const bool twoOperands = matrix || st.opcode == "texbem" || st.opcode == "texreg2ar" || st.opcode == "texreg2gb";
  if (st.operands.size() != (twoOperands ? 2u : 1u)) {
    Error(st.line, "%s needs %d operand(s)", st.opcode.c_str(), twoOperands ? 2 : 1);
    return false;
  }
  RegRef dst;
  if (!ParseRegister(st.line, st.operands[0], dst)) return false;
  if (dst.file != RegFile::Texture) {
    Error(st.line, "%s writes a texture register", st.opcode.c_str());
    return false;
  }
  if (written_[1][dst.index]) {
    Error(st.line, "t%d is written twice", dst.index);
    return false;
  }
  if (++out_.textureInstructions > kMaxTextureInstructions) {
    Error(st.line, "more than %d texture instructions", kMaxTextureInstructions);
    return false;
  }
  const int n = dst.index;
  char buf[256];
  RegRef src;
  std::string matrixSource;
  if (twoOperands) {
    SourceOperand operand;
    if (!ParseSource(st.line, st.operands[1], operand)) return false;
    src = operand.reg;
    // A _bx2 passes for the two matrix instructions alone, where it turns a 0..1 texel into a
    // -1..1 vector.
    if (operand.negate || operand.invert || operand.bias || operand.replicate != Replicate::None ||
        (operand.bx2 && !matrix)) {
      Error(st.line, "%s takes no source modifier here", st.opcode.c_str());
      return false;
    }
    // tN may read only registers below N: for texbem t1 the source has to be t0. CheckReadable
    // then makes sure that register was written.
    if (src.file != RegFile::Texture || src.index >= n) {
      Error(st.line, "%s reads a texture register of an earlier stage", st.opcode.c_str());
      return false;
    }
    if (!CheckReadable(st.line, src)) return false;
    matrixSource = SourceExpr(operand) + ".rgb";
  }
  if (st.opcode == "tex") {
    snprintf(buf, sizeof buf, "  t%d = texture(uTex%d, vTexCoord[%d].xy);\n", n, n, n);
    out_.samplerMask |= 1u << n;
    out_.texCoordMask |= 1u << n;
  } else if (st.opcode == "texcoord") {
    snprintf(buf, sizeof buf, "  t%d = vec4(clamp(vTexCoord[%d].xyz, 0.0, 1.0), 1.0);\n", n, n);
    out_.texCoordMask |= 1u << n;
  } else if (st.opcode == "texkill") {
    // Kills the pixel; the register itself keeps the coordinate.
    snprintf(buf, sizeof buf,
             "  if (any(lessThan(vTexCoord[%d].xyz, vec3(0.0)))) discard;\n"
             "  t%d = vec4(clamp(vTexCoord[%d].xyz, 0.0, 1.0), 1.0);\n",
             n,
             n, n);
    out_.texCoordMask |= 1u << n;
    out_.killsPixels = true;
  } else if (st.opcode == "texbem") {
    // u' = u + M00 du + M10 dv, v' = v + M01 du + M11 dv.
    snprintf(buf, sizeof buf,
             "  t%d = texture(uTex%d, vTexCoord[%d].xy + mat2(uBumpEnvMat[%d].x, uBumpEnvMat[%d].y, "
             "uBumpEnvMat[%d].z, uBumpEnvMat[%d].w) * t%d.rg);\n",
             n, n, n, n, n, n, n, src.index);
    out_.samplerMask |= 1u << n;
    out_.texCoordMask |= 1u << n;
    out_.bumpMatrixMask |= 1u << n;
  } else if (st.opcode == "texm3x2pad") {
    // The first row of a 3 x 2 matrix: u = this stage's coordinate . source.
    snprintf(buf, sizeof buf, "  float pad%d = dot(vTexCoord[%d].xyz, %s);\n", n, n, matrixSource.c_str());
    out_.texCoordMask |= 1u << n;
    // Apart from nop, the next instruction must now be texm3x2tex. The dot product waits in the
    // local padN, not in tN.
    padStage_ = n;
    padSource_ = matrixSource;
  } else if (st.opcode == "texm3x2tex") {
    // The sources are compared as generated text, so t0 and t0_bx2 do not match. "texm3x2pad t1,
    // t0" then "texm3x2tex t2, t0" gives pad1 as u and the second dot product as v, looked up in
    // uTex2.
    if (padStage_ != n - 1 || padSource_ != matrixSource) {
      Error(st.line, "texm3x2tex must follow texm3x2pad of the stage before with the same source");
      return false;
    }
    snprintf(buf, sizeof buf, "  t%d = texture(uTex%d, vec2(pad%d, dot(vTexCoord[%d].xyz, %s)));\n", n, n,
             n - 1, n, matrixSource.c_str());
    out_.samplerMask |= 1u << n;
    out_.texCoordMask |= 1u << n;
    padStage_ = -1;
  } else {
    const char* uv = st.opcode == "texreg2ar" ? "ar" : "gb";
    snprintf(buf, sizeof buf, "  t%d = texture(uTex%d, t%d.%s);\n", n, n, src.index, uv);
    // No bit in texCoordMask: the coordinates come from another stage's texel, not from the
    // vertex.
    out_.samplerMask |= 1u << n;
  }
  body_ += buf;
  MarkWritten(dst, kMaskAll);
  return true;
}

// Builds "vec4 sN = <expression>;" into `body_` and the masked assignment into
// `assign`, so that a co-issued pair reads its sources before either writes.
bool Translator::HandleArithmetic(const Statement& st, std::string& assign) {
  struct OpInfo {
    const char* name;
    int sources;
  };
  static const OpInfo kOps[] = {{"mov", 1}, {"add", 2}, {"sub", 2}, {"mul", 2}, {"dp3", 2},
                                {"mad", 3}, {"lrp", 3}, {"cnd", 3}};
  const OpInfo* op = nullptr;
  for (const OpInfo& o : kOps)
    if (st.opcode == o.name) op = &o;
  if (!op) {
    Error(st.line, "unsupported instruction '%s'", st.opcode.c_str());
    return false;
  }
  if (st.operands.size() != static_cast<size_t>(op->sources + 1)) {
    Error(st.line, "%s needs %d operands", op->name, op->sources + 1);
    return false;
  }
  float scale = 1.0f;
  bool saturate = false;
  for (const std::string& m : st.modifiers) {
    // 0 stands for no scale. While scale is still 1, the first of x2, x4 and d2 is taken, and a
    // second one falls through to the error.
    float s = m == "x2" ? 2.0f : m == "x4" ? 4.0f : m == "d2" ? 0.5f : 0.0f;
    if (m == "sat") {
      saturate = true;
    } else if (s != 0.0f && scale == 1.0f) {
      scale = s;
    } else {
      Error(st.line, "unsupported instruction modifier '_%s'", m.c_str());
      return false;
    }
  }
  RegRef dst;
  unsigned mask = 0;
  if (!ParseDest(st.line, st.operands[0], dst, mask)) return false;
  std::string s[3];
  for (int i = 0; i < op->sources; ++i) {
    SourceOperand src;
    if (!ParseSource(st.line, st.operands[1 + i], src) || !CheckReadable(st.line, src.reg)) return false;
    s[i] = SourceExpr(src);
  }
  std::string expr;
  const std::string name = op->name;
  // GLSL mix(x, y, a) is x * (1 - a) + y * a, so the operands go in reverse: lrp with sources
  // 0.25, 1, 0 gives mix(0, 1, 0.25) = 0.25. For cnd the factor is 0 or 1 per channel, taking the
  // second source where the first is above 0.5 and the third elsewhere.
  if (name == "mov") expr = s[0];
  else if (name == "add") expr = s[0] + " + " + s[1];
  else if (name == "sub") expr = s[0] + " - " + s[1];
  else if (name == "mul") expr = s[0] + " * " + s[1];
  else if (name == "dp3") expr = "vec4(dot(" + s[0] + ".rgb, " + s[1] + ".rgb))";
  else if (name == "mad") expr = s[0] + " * " + s[1] + " + " + s[2];
  else if (name == "lrp") expr = "mix(" + s[2] + ", " + s[1] + ", " + s[0] + ")";
  else expr = "mix(" + s[2] + ", " + s[1] + ", vec4(greaterThan(" + s[0] + ", vec4(0.5))))";
  // The scale works on the unclamped result: 0.75 with _x2 becomes 1.5 and is then clamped to 1.
  // Without _sat the range is -1..1, so no value beyond that is carried from one instruction to
  // the next.
  if (scale != 1.0f) expr = FormatFloat(scale) + " * (" + expr + ")";
  expr = saturate ? "clamp(" + expr + ", 0.0, 1.0)" : "clamp(" + expr + ", -1.0, 1.0)";
  // The full result goes into a fresh local; only the assignment is masked. For "mul r0.rgb, t0,
  // v0" as the first instruction, body_ gets s0 and assign gets "r0.rgb = s0.rgb;".
  const std::string tmp = TempName();
  body_ += "  vec4 " + tmp + " = " + expr + ";\n";
  const std::string reg = RegName(dst);
  if (mask == kMaskAll) assign += "  " + reg + " = " + tmp + ";\n";
  else if (mask == kMaskRgb) assign += "  " + reg + ".rgb = " + tmp + ".rgb;\n";
  else assign += "  " + reg + ".a = " + tmp + ".a;\n";
  MarkWritten(dst, mask);
  return true;
}

// Works in two passes, because the co-issue mark stands on the second instruction of a pair and
// the loop has to look one statement ahead. The first pass reports every line it cannot split; the
// second stops at its first error.
bool Translator::Run(std::string_view text) {
  std::vector<Statement> statements;
  int line = 0;
  bool inBlockComment = false;
  size_t pos = 0;
  while (pos <= text.size()) {
    ++line;
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view raw = text.substr(pos, nl - pos);
    pos = nl + 1;
    // Comments: ";" and "//" to the end of the line, "/* ... */" anywhere.
    std::string clean;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (inBlockComment) {
        if (raw.substr(i, 2) == "*/") {
          inBlockComment = false;
          ++i;
        }
        continue;
      }
      if (raw.substr(i, 2) == "/*") {
        inBlockComment = true;
        ++i;
        continue;
      }
      if (raw[i] == ';' || raw.substr(i, 2) == "//") break;
      clean += raw[i];
    }
    if (Trim(clean).empty()) continue;
    Statement st;
    if (SplitStatement(line, clean, st)) statements.push_back(std::move(st));
  }
  if (failed_) return false;

  size_t i = 0;
  for (; i < statements.size() && !failed_; ++i) {
    const Statement& st = statements[i];
    if (!sawVersion_) {
      if (!HandleVersion(st)) return false;
      continue;
    }
    if (st.opcode.rfind("ps.", 0) == 0 || st.opcode.rfind("ps_", 0) == 0) {
      Error(st.line, "second version statement");
      break;
    }
    if (st.opcode == "def") {
      // CheckReadable decides between a def value and a uniform at the moment of the read, so the
      // defined constants must all be known before the first instruction.
      if (st.coissue || sawArithmetic_ || out_.textureInstructions) {
        Error(st.line, "def must come before the instructions");
        break;
      }
      HandleDef(st);
      continue;
    }
    if (st.opcode == "nop") continue;
    if (st.opcode.rfind("tex", 0) == 0) {
      HandleTexture(st);
      continue;
    }
    if (padStage_ >= 0) {
      Error(st.line, "texm3x2pad must be followed by texm3x2tex");
      break;
    }
    // Looks ahead for the mark on the next statement. A mark on the current statement has no
    // instruction left to pair with, since partners are consumed below.
    const bool pairs = i + 1 < statements.size() && statements[i + 1].coissue;
    if (st.coissue) {
      Error(st.line, "co-issued instruction without a partner");
      break;
    }
    sawArithmetic_ = true;
    if (++out_.arithmeticInstructions > kMaxArithmeticInstructions) {
      Error(st.line, "more than %d arithmetic instructions", kMaxArithmeticInstructions);
      break;
    }
    std::string assign;
    // A co-issued pair reads the registers as they were before the pair, and
    // the two halves must write the colour and the alpha separately.
    if (pairs) {
      const Statement& partner = statements[i + 1];
      unsigned m1 = DestMaskOf(st.operands), m2 = DestMaskOf(partner.operands);
      // .rgb with .a gives 1 | 2 = 3 and 1 & 2 = 0 and passes; two .rgb writes do not add up to 3,
      // and a full write in either half overlaps the other.
      if (m1 == 0 || m2 == 0 || (m1 | m2) != kMaskAll || (m1 & m2) != 0) {
        Error(partner.line, "a co-issued pair must write .rgb and .a separately");
        break;
      }
      if (!HandleArithmetic(st, assign) || !HandleArithmetic(partner, assign)) break;
      ++i;
    } else if (!HandleArithmetic(st, assign)) {
      break;
    }
    body_ += assign;
  }
  if (failed_) return false;
  if (!sawVersion_) {
    Error(line, "the shader must begin with its version (ps.1.1)");
    return false;
  }
  if (padStage_ >= 0) {
    Error(line, "texm3x2pad must be followed by texm3x2tex");
    return false;
  }
  // r0 is the result of the shader, so it needs a write; a single channel is enough, and the rest
  // keeps its starting 0.
  if (written_[0][0] == 0) {
    Error(line, "r0 is never written");
    return false;
  }

  std::string decl = "vec4 PixelShaderMain() {\n";
  char buf[160];
  // A constant is declared from one of the two masks, not both: def comes first and CheckReadable
  // leaves defined registers out of constantMask. Two declarations of one name would not compile.
  for (int c = 0; c < kPixelShader11Constants; ++c) {
    if (out_.constantMask & (1u << c)) {
      // Constants set at run time keep the range of every register too.
      snprintf(buf, sizeof buf, "  vec4 c%d = clamp(uPSConst[%d], -1.0, 1.0);\n", c, c);
      decl += buf;
    }
    if (!(out_.definedMask & (1u << c))) continue;
    const float* v = out_.defined[c];
    // Constant registers hold -1..1 like every other register.
    auto at = [&](int k) { return FormatFloat(std::clamp(v[k], -1.0f, 1.0f)); };
    snprintf(buf, sizeof buf, "  const vec4 c%d = vec4(%s, %s, %s, %s);\n", c, at(0).c_str(), at(1).c_str(),
             at(2).c_str(), at(3).c_str());
    decl += buf;
  }
  decl += "  vec4 r0 = vec4(0.0), r1 = vec4(0.0);\n";
  decl += "  vec4 t0 = vec4(0.0), t1 = vec4(0.0), t2 = vec4(0.0), t3 = vec4(0.0);\n";
  // source is set here alone, so after a failure it stays empty even though masks and counts may
  // be partly filled.
  out_.source = decl + body_ + "  return clamp(r0, 0.0, 1.0);\n}\n";
  return true;
}

} // namespace

bool TranslatePixelShader11(const char* text, size_t length, PixelShader11Program& out, std::string& errors) {
  // Starts from an empty program, since the translator adds bits and counts to what is already
  // there.
  out = PixelShader11Program();
  errors.clear();
  if (!text) {
    errors = "(0): error: no shader text\n";
    return false;
  }
  Translator translator(out, errors);
  return translator.Run(std::string_view(text, length));
}
