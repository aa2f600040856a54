/*
 * Turns a PipelineKey into GLSL 3.30 source that does the work of the Direct3D 8 fixed-function
 * pipeline. The key decides which code is written, while values that can change without a new
 * program, such as matrices, lights and the fog range, stay in uniforms. The vertex shader settles
 * position, colours, texture coordinates and fog depth; the fragment shader runs the texture
 * stages or a supplied pixel shader, then the alpha test and fog. Both builders need the same key,
 * since their varyings must agree. The hash and equality at the end let a key index a table of
 * finished programs.
 */
#include "platform/device/GLShaderGen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Put into both shaders, so that a uniform used by both has one declaration and the program links.
// The light arrays have 16 entries, so uLightCount must not exceed 16.
const char* kCommonUniforms = R"(
uniform mat4 uWVP;
uniform mat4 uWorldView;
uniform mat3 uNormalMat;
uniform vec4 uTargetSize;   // render-target width and height, 1/viewport width and height
uniform mat4 uTexMat[8];
uniform vec4 uMatDiffuse, uMatAmbient, uMatSpecular, uMatEmissive;
uniform float uMatPower;
uniform vec4 uAmbient;
uniform int uLightCount;
uniform vec4 uLightDiffuse[16], uLightSpecular[16], uLightAmbient[16];
uniform vec4 uLightPos[16];  // w: 1 point, 2 spot, 3 directional
uniform vec4 uLightDir[16], uLightAtten[16], uLightSpot[16];
uniform vec4 uFogColor;
uniform vec4 uFogParams;    // start, end, density
uniform int uFogMode;       // 0 none, 1 exp, 2 exp2, 3 linear, 4 the factor in specular alpha
uniform float uAlphaRef;
uniform int uAlphaFunc;     // D3DCMPFUNC, 0 when the alpha test is off
uniform vec4 uTextureFactor;
uniform sampler2D uTex0, uTex1, uTex2, uTex3, uTex4, uTex5, uTex6, uTex7;
uniform vec4 uPSConst[8];
uniform vec4 uBumpEnvMat[8];
)";

// Output past 255 characters is cut off without notice, so callers append expressions of unknown
// length outside the format. Arguments the format has no place for are ignored.
std::string Fmt(const char* format, int a, int b = 0, int c = 0) {
  char buf[256];
  std::snprintf(buf, sizeof buf, format, a, b, c);
  return buf;
}

// snprintf with a fixed number of arguments: repeat the index as needed.
std::string Repeat(const char* format, int i) {
  // The format may hold at most eight %d, and the result is cut at 511 characters.
  char buf[512];
  std::snprintf(buf, sizeof buf, format, i, i, i, i, i, i, i, i);
  return buf;
}

// Texture coordinates passed from vertex to fragment: all eight for a pixel
// shader, else one per stage in use, as interpolating unused ones costs.
int TexCoordVaryings(const PipelineKey& key) { return key.pixelShader ? 8 : std::max<int>(key.stageCount, 1); }

// The position type is a field, not a flag: XYZB1 also contains the XYZRHW bit, so the field is
// masked and compared whole.
bool Pretransformed(const PipelineKey& key) { return (key.fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW; }

// Colour of one material source: the material's own or a vertex colour.
std::string MaterialSource(const PipelineKey& key, BYTE source, const char* material) {
  // A source that names a colour the vertex format lacks falls back to the material.
  if (key.colorVertex) {
    if (source == D3DMCS_COLOR1 && (key.fvf & D3DFVF_DIFFUSE)) return "aDiffuse";
    if (source == D3DMCS_COLOR2 && (key.fvf & D3DFVF_SPECULAR)) return "aSpecular";
  }
  return material;
}

// Writes the body that fills vDiffuse and vSpecular per vertex. It reads the GLSL locals posView
// and normal, so main must have declared both before this text.
std::string LightingCode(const PipelineKey& key) {
  std::string s;
  s += "  vec4 md = " + MaterialSource(key, key.diffuseSource, "uMatDiffuse") + ";\n";
  s += "  vec4 ma = " + MaterialSource(key, key.ambientSource, "uMatAmbient") + ";\n";
  s += "  vec4 ms = " + MaterialSource(key, key.specularSource, "uMatSpecular") + ";\n";
  s += "  vec4 me = " + MaterialSource(key, key.emissiveSource, "uMatEmissive") + ";\n";
  s += "  vec3 ambient = uAmbient.rgb, diffuse = vec3(0.0), specular = vec3(0.0);\n";
  s += "  vec3 toEye = ";
  // Without a local viewer the direction to the eye is the same for every vertex: view space looks
  // along +z, so the eye lies towards -z.
  s += key.localViewer ? "normalize(-posView);\n" : "vec3(0.0, 0.0, -1.0);\n";
  // L points from the vertex to the light. Attenuation is 1 / (x + y*d + z*d*d), and zero beyond
  // the range in w: with x 1, y 0.1, z 0 and distance 10 it is 0.5. A spot light fades between two
  // cosines: with x 0.9, y 0.7, exponent 1 and rho 0.8 the factor is 0.5. The 1e-6 floors keep the
  // divisions away from zero.
  s += R"(  for (int i = 0; i < uLightCount; ++i) {
    vec3 L; float att = 1.0;
    if (uLightPos[i].w == 3.0) {
      L = -uLightDir[i].xyz;
    } else {
      vec3 d = uLightPos[i].xyz - posView; float dist = length(d); L = d / max(dist, 1e-6);
      att = dist > uLightAtten[i].w ? 0.0 : 1.0 / max(uLightAtten[i].x + uLightAtten[i].y * dist
                                                      + uLightAtten[i].z * dist * dist, 1e-6);
      if (uLightPos[i].w == 2.0) {
        float rho = dot(-L, uLightDir[i].xyz);
        att *= rho > uLightSpot[i].x ? 1.0 : (rho <= uLightSpot[i].y ? 0.0 :
               pow(clamp((rho - uLightSpot[i].y) / max(uLightSpot[i].x - uLightSpot[i].y, 1e-6), 0.0, 1.0),
                   uLightSpot[i].z));
      }
    }
    ambient += att * uLightAmbient[i].rgb;
    float nl = max(dot(normal, L), 0.0);
    diffuse += att * nl * uLightDiffuse[i].rgb;
)";
  // Still inside the light loop. The nl test stops a highlight from a light behind the surface,
  // and the power test avoids pow(0, 0), which GLSL leaves undefined.
  if (key.specular) {
    s += "    vec3 H = normalize(toEye + L);\n";
    s += "    if (nl > 0.0 && uMatPower > 0.0) specular += att * pow(max(dot(normal, H), 0.0), uMatPower)"
         " * uLightSpecular[i].rgb;\n";
  }
  s += "  }\n";
  // Lights affect only the colour; alpha comes straight from the diffuse source.
  s += "  vDiffuse = vec4(clamp(me.rgb + ma.rgb * ambient + md.rgb * diffuse, 0.0, 1.0), md.a);\n";
  s += "  vSpecular = vec4(clamp(ms.rgb * specular, 0.0, 1.0), 1.0);\n";
  return s;
}

// Returns a vec4 expression for the stage's coordinates before its texture matrix. The generated
// kinds use the view-space locals posView and normal, so they need no texture coordinates in the
// vertex.
std::string TexCoordSource(const PipelineKey& key, const StageKey& st) {
  switch (st.texGen) {
    case 1: return "vec4(normal, 1.0)";
    case 2: return "vec4(posView, 1.0)";
    case 3: return "vec4(reflect(normalize(posView), normal), 1.0)";
    default: break;
  }
  int sets = (key.fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  int set = st.texCoordIndex;
  // The vertex shader declares aTexN only for sets the format has, so a missing set must become a
  // constant or the shader would not compile.
  if (set >= sets) return "vec4(0.0, 0.0, 1.0, 0.0)";
  // The first missing component reads as 1 and the others as 0: the row
  // after the last given one acts as the texture matrix's translation.
  switch (FvfTexCoordFloats(key.fvf, set)) {
    case 1: return Fmt("vec4(aTex%d.x, 1.0, 0.0, 0.0)", set);
    case 2: return Fmt("vec4(aTex%d.xy, 1.0, 0.0)", set);
    case 3: return Fmt("vec4(aTex%d.xyz, 1.0)", set);
    default: return Fmt("aTex%d", set);
  }
}

} // namespace

// The order of the emitted text matters: position first, with posView and normal, then colours,
// then texture coordinates, because the later parts read those locals.
std::string BuildVertexShader(const PipelineKey& key) {
  bool rhw = Pretransformed(key);
  // Without a normal, or with already transformed vertices, lighting is skipped even when the
  // state asks for it, and the vertex colours pass through.
  bool lit = key.lighting && !rhw && (key.fvf & D3DFVF_NORMAL);
  const char* flat = key.flatShading ? "flat " : "";
  std::string s = "#version 330 core\n";
  s += kCommonUniforms;
  // These locations are a contract with the code that sets up vertex attributes: 0 to 3 here, then
  // texture set i at 4 + i. The first four are declared whatever the format holds, but normal and
  // colours are read only when the format has them.
  s += "layout(location = 0) in vec4 aPos;\n";
  s += "layout(location = 1) in vec3 aNormal;\n";
  s += "layout(location = 2) in vec4 aDiffuse;\n";
  s += "layout(location = 3) in vec4 aSpecular;\n";
  int sets = (key.fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  for (int i = 0; i < sets; ++i) s += Fmt("layout(location = %d) in vec4 aTex%d;\n", 4 + i, i);
  // The flat qualifier has to match the fragment shader's inputs, so both builders take it from
  // key.flatShading.
  s += std::string(flat) + "out vec4 vDiffuse;\n" + flat + "out vec4 vSpecular;\n";
  const int used = TexCoordVaryings(key);
  s += Fmt("out vec4 vTexCoord[%d];\nout float vFogDepth;\n", used);
  s += "void main() {\n";
  if (rhw) {
    // Screen pixels (pixel centres on whole numbers) and 1/w.
    s += "  float w = aPos.w > 0.0 ? 1.0 / aPos.w : 1.0;\n";
    // Adding 0.5 moves a whole-number position to GL's pixel centre: at width 640, x = 0 becomes
    // 0.5 / 640 * 2 - 1, about -0.998, the middle of the first column. Y is not flipped, as row 0
    // is the top of the image.
    s += "  vec2 ndc = (aPos.xy + 0.5) / uTargetSize.xy * 2.0 - 1.0;\n";
    // Multiplying by w cancels GL's later divide, so the position stays put while varyings still
    // interpolate with perspective. Depth goes from 0..1 to -1..1.
    s += "  gl_Position = vec4(ndc * w, (aPos.z * 2.0 - 1.0) * w, w);\n";
    s += "  vec3 posView = vec3(aPos.xy, w);\n  vec3 normal = vec3(0.0, 0.0, -1.0);\n";
    s += "  vFogDepth = w;\n";
  } else {
    s += "  vec4 clip = uWVP * vec4(aPos.xyz, 1.0);\n";
    // Images are kept top row first: the top of the view goes to row 0.
    s += "  clip.y = -clip.y;\n";
    // Moves the image by half a pixel: clip space is 2 units wide, so one pixel of 640 is 2/640
    // and half of it 1/640. The factor clip.w survives the perspective divide. This must follow
    // the y flip, or the vertical shift would go the other way.
    s += "  clip.xy += uTargetSize.zw * clip.w;\n";
    // Direct3D clips depth to 0..w and GL to -w..w, so z = 0 becomes -w and z = w stays w.
    s += "  clip.z = clip.z * 2.0 - clip.w;\n";
    s += "  gl_Position = clip;\n";
    s += "  vec3 posView = (uWorldView * vec4(aPos.xyz, 1.0)).xyz;\n";
    // Normals go through the inverse transpose of the world-view matrix and
    // keep their length unless the state asks for unit normals.
    if (key.fvf & D3DFVF_NORMAL)
      s += key.normalize ? "  vec3 normal = normalize(uNormalMat * aNormal);\n" : "  vec3 normal = uNormalMat * aNormal;\n";
    else
      s += "  vec3 normal = vec3(0.0, 0.0, -1.0);\n";
    s += "  vFogDepth = abs(posView.z);\n";
  }
  if (lit) {
    s += LightingCode(key);
  } else {
    // A missing diffuse colour reads as opaque white, which leaves a modulated texture unchanged,
    // and a missing specular colour adds nothing.
    s += (key.fvf & D3DFVF_DIFFUSE) ? "  vDiffuse = aDiffuse;\n" : "  vDiffuse = vec4(1.0);\n";
    s += (key.fvf & D3DFVF_SPECULAR) ? "  vSpecular = aSpecular;\n" : "  vSpecular = vec4(0.0);\n";
  }
  for (int i = 0; i < 8; ++i) {
    if (i >= used) break;
    // With no stages in use the array still has one element, which gets a defined value here. With
    // a pixel shader this branch is skipped, and the coordinates of all eight stages are written
    // from the key.
    if (i >= key.stageCount && key.pixelShader == 0) {
      s += Fmt("  vTexCoord[%d] = vec4(0.0);\n", i);
      continue;
    }
    const StageKey& st = key.stages[i];
    std::string tc = TexCoordSource(key, st);
    if (st.transformCount) {
      // The braces give each stage its own t; without them a second transformed stage would
      // redeclare it.
      s += Fmt("  { vec4 t = uTexMat[%d] * ", i) + tc + ";\n";
      // The divisor is the last component the transform count covers: a count of 3 gives z, 4
      // gives w, and lower counts y. A zero divisor is replaced by 1.
      if (st.projected) {
        int last = st.transformCount - 1;
        const char* comp = last == 3 ? "w" : last == 2 ? "z" : "y";
        s += std::string("    t = vec4(t.xyz / (t.") + comp + " != 0.0 ? t." + comp + " : 1.0), 1.0);\n";
      }
      s += Fmt("    vTexCoord[%d] = t; }\n", i);
    } else {
      s += Fmt("  vTexCoord[%d] = ", i) + tc + ";\n";
    }
  }
  s += "}\n";
  return s;
}

namespace {

// Each result is a vec4 expression to which a caller can add ".rgb" or ".a", hence the brackets
// around the complement. Replication comes before complement: a texture argument with both flags
// at stage 1 gives (vec4(1.0) - vec4(t1.a)).
std::string ArgExpr(BYTE arg, int stage) {
  std::string base;
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: base = "vDiffuse"; break;
    case D3DTA_CURRENT: base = stage == 0 ? "vDiffuse" : "cur"; break;
    case D3DTA_TEXTURE: base = Fmt("t%d", stage); break;
    case D3DTA_TFACTOR: base = "uTextureFactor"; break;
    case D3DTA_SPECULAR: base = "vSpecular"; break;
    case D3DTA_TEMP: base = "temp"; break;
    default: base = "vec4(1.0)"; break;
  }
  if (arg & D3DTA_ALPHAREPLICATE) base = "vec4(" + base + ".a)";
  if (arg & D3DTA_COMPLEMENT) base = "(vec4(1.0) - " + base + ")";
  return base;
}

// The result of one texture operation on the components `sw` (".rgb" or ".a").
std::string OpExpr(BYTE op, const std::string& a0, const std::string& a1, const std::string& a2, int stage,
                   const char* sw) {
  // Operands carry the component suffix, while a1 and a2 stay whole for operations that mix colour
  // with alpha. Results may leave 0..1; the caller clamps them.
  std::string A1 = a1 + sw, A2 = a2 + sw, A0 = a0 + sw;
  std::string cur = (stage == 0 ? std::string("vDiffuse") : std::string("cur")) + sw;
  std::string t = Fmt("t%d", stage);
  switch (op) {
    case D3DTOP_SELECTARG1: return A1;
    case D3DTOP_SELECTARG2: return A2;
    case D3DTOP_MODULATE: return A1 + " * " + A2;
    case D3DTOP_MODULATE2X: return "(" + A1 + " * " + A2 + ") * 2.0";
    case D3DTOP_MODULATE4X: return "(" + A1 + " * " + A2 + ") * 4.0";
    case D3DTOP_ADD: return A1 + " + " + A2;
    case D3DTOP_ADDSIGNED: return A1 + " + " + A2 + " - 0.5";
    case D3DTOP_ADDSIGNED2X: return "(" + A1 + " + " + A2 + " - 0.5) * 2.0";
    case D3DTOP_SUBTRACT: return A1 + " - " + A2;
    case D3DTOP_ADDSMOOTH: return A1 + " + " + A2 + " - " + A1 + " * " + A2;
    case D3DTOP_BLENDDIFFUSEALPHA: return "mix(" + A2 + ", " + A1 + ", vDiffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA: return "mix(" + A2 + ", " + A1 + ", " + t + ".a)";
    case D3DTOP_BLENDFACTORALPHA: return "mix(" + A2 + ", " + A1 + ", uTextureFactor.a)";
    // The first argument is taken as already multiplied by its alpha, so it is added whole and
    // only the second is scaled.
    case D3DTOP_BLENDTEXTUREALPHAPM: return A1 + " + " + A2 + " * (1.0 - " + t + ".a)";
    case D3DTOP_BLENDCURRENTALPHA:
      return "mix(" + A2 + ", " + A1 + ", " + (stage == 0 ? std::string("vDiffuse") : std::string("cur")) + ".a)";
    case D3DTOP_PREMODULATE: return A1;
    case D3DTOP_MODULATEALPHA_ADDCOLOR: return A1 + " + " + a1 + ".a * " + A2;
    case D3DTOP_MODULATECOLOR_ADDALPHA: return A1 + " * " + A2 + " + " + a1 + ".a";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR: return "(1.0 - " + a1 + ".a) * " + A2 + " + " + A1;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA: return "(1.0 - " + A1 + ") * " + A2 + " + " + a1 + ".a";
    case D3DTOP_DOTPRODUCT3:
      // The dot product is one number: the colour form spreads it with vec3(...), the alpha form
      // keeps the scalar. Inputs are unpacked from 0..1 to -1..1, so (0.5, 0.5, 1.0) means (0, 0,
      // 1) and its product with itself is 1.
      return std::string(sw[1] == 'a' ? "" : "vec3") + "(dot((" + a1 + ".rgb - 0.5) * 2.0, (" + a2 +
             ".rgb - 0.5) * 2.0))";
    case D3DTOP_MULTIPLYADD: return A0 + " + " + A1 + " * " + A2;
    case D3DTOP_LERP: return "mix(" + A2 + ", " + A1 + ", " + A0 + ")";
    case D3DTOP_BUMPENVMAP:
    case D3DTOP_BUMPENVMAPLUMINANCE:
    default: return cur;
  }
}

// Decides whether the stage samples its texture; if not, tN is plain white. Colour arguments count
// even when the operation ignores them, which costs at most a needless sample.
bool StageReadsTexture(const StageKey& st) {
  auto uses = [](BYTE a) { return (a & D3DTA_SELECTMASK) == D3DTA_TEXTURE; };
  if (st.colorOp == D3DTOP_BUMPENVMAP || st.colorOp == D3DTOP_BUMPENVMAPLUMINANCE) return true;
  if (st.colorOp == D3DTOP_BLENDTEXTUREALPHA || st.colorOp == D3DTOP_BLENDTEXTUREALPHAPM) return true;
  if (uses(st.colorArg0) || uses(st.colorArg1) || uses(st.colorArg2)) return true;
  return st.alphaOp != D3DTOP_DISABLE && (uses(st.alphaArg0) || uses(st.alphaArg1) || uses(st.alphaArg2));
}

} // namespace

// A non-null pixelShaderBody is GLSL that must define vec4 PixelShaderMain(). It stands after the
// uniforms and varyings, so it can use them. key.pixelShader should be set along with it, as that
// field sizes vTexCoord to eight. A null body selects the texture stages.
std::string BuildFragmentShader(const PipelineKey& key, const char* pixelShaderBody) {
  const char* flat = key.flatShading ? "flat " : "";
  std::string s = "#version 330 core\n";
  s += kCommonUniforms;
  s += std::string(flat) + "in vec4 vDiffuse;\n" + flat + "in vec4 vSpecular;\n";
  s += Fmt("in vec4 vTexCoord[%d];\nin float vFogDepth;\nlayout(location = 0) out vec4 oColor;\n",
           TexCoordVaryings(key));
  if (pixelShaderBody) {
    s += pixelShaderBody;
    s += "\nvoid main() {\n  vec4 color = PixelShaderMain();\n";
  } else {
    // Starting from the diffuse colour means that a key with no stages outputs just that.
    s += "void main() {\n  vec4 cur = vDiffuse, temp = vec4(0.0);\n  vec2 bump = vec2(0.0);\n";
    for (int i = 0; i < key.stageCount; ++i) {
      const StageKey& st = key.stages[i];
      std::string coord = Fmt("vTexCoord[%d].xy", i);
      // An offset computed by a bump stage applies only to the stage right after it.
      if (i > 0 && (key.stages[i - 1].colorOp == D3DTOP_BUMPENVMAP ||
                    key.stages[i - 1].colorOp == D3DTOP_BUMPENVMAPLUMINANCE))
        coord += " + bump";
      if (StageReadsTexture(st))
        s += Fmt("  vec4 t%d = texture(uTex%d, ", i, i) + coord + ");\n";
      else
        s += Fmt("  vec4 t%d = vec4(1.0);\n", i);
      if (st.colorOp == D3DTOP_BUMPENVMAP || st.colorOp == D3DTOP_BUMPENVMAPLUMINANCE) {
        // Multiplies the texel's red and green by a 2x2 matrix stored as x, y, z, w: with x and w
        // 0.1, y and z 0, a texel of (0.5, 0) gives an offset of (0.05, 0). The stage then ends,
        // leaving cur and temp as they were.
        s += Repeat("  bump = vec2(t%d.r * uBumpEnvMat[%d].x + t%d.g * uBumpEnvMat[%d].z,"
                    " t%d.r * uBumpEnvMat[%d].y + t%d.g * uBumpEnvMat[%d].w);\n",
                    i);
        continue;
      }
      std::string c0 = ArgExpr(st.colorArg0, i), c1 = ArgExpr(st.colorArg1, i), c2 = ArgExpr(st.colorArg2, i);
      std::string a0 = ArgExpr(st.alphaArg0, i), a1 = ArgExpr(st.alphaArg1, i), a2 = ArgExpr(st.alphaArg2, i);
      std::string color = OpExpr(st.colorOp, c0, c1, c2, i, ".rgb");
      std::string alpha = st.alphaOp == D3DTOP_DISABLE ? std::string(i == 0 ? "vDiffuse.a" : "cur.a")
                                                        : OpExpr(st.alphaOp, a0, a1, a2, i, ".a");
      const char* dest = st.resultTemp ? "temp" : "cur";
      // Colour and alpha are both computed before the assignment, so that each reads the previous
      // value of cur or temp.
      s += std::string("  { vec3 rc = clamp(") + color + ", 0.0, 1.0); float ra = clamp(" + alpha +
           ", 0.0, 1.0);\n";
      s += std::string("    ") + dest + " = vec4(rc, ra); }\n";
    }
    s += "  vec4 color = cur;\n";
    // Specular is added after the last stage and to colour only, so it cannot change the alpha
    // test. Pixel shader output does not get this step.
    if (key.specular) s += "  color.rgb = clamp(color.rgb + vSpecular.rgb, 0.0, 1.0);\n";
  }
  // Alpha is rounded to a whole number of 0..255 so that the equality tests are exact: 0.5 becomes
  // 128. uAlphaRef must use the same scale. Function 1 rejects everything and 8 passes everything.
  if (key.alphaTest)
    s += R"(  if (uAlphaFunc != 0) {
    float a8 = floor(clamp(color.a, 0.0, 1.0) * 255.0 + 0.5);
    bool pass = uAlphaFunc == 2 ? a8 < uAlphaRef : uAlphaFunc == 3 ? a8 == uAlphaRef :
                uAlphaFunc == 4 ? a8 <= uAlphaRef : uAlphaFunc == 5 ? a8 > uAlphaRef :
                uAlphaFunc == 6 ? a8 != uAlphaRef : uAlphaFunc == 7 ? a8 >= uAlphaRef : uAlphaFunc != 1;
    if (!pass) discard;
  }
)";
  // Comes after the alpha test and leaves alpha alone. The factor is the share of colour kept:
  // linear fog from 10 to 50 at depth 20 gives (50 - 20) / 40 = 0.75.
  if (key.fog)
    s += R"(  if (uFogMode != 0) {
    float d = vFogDepth, f;
    if (uFogMode == 4) f = vSpecular.a;
    else if (uFogMode == 3) f = (uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-6);
    else if (uFogMode == 1) f = exp(-uFogParams.z * d);
    else f = exp(-(uFogParams.z * d) * (uFogParams.z * d));
    color.rgb = mix(uFogColor.rgb, color.rgb, clamp(f, 0.0, 1.0));
  }
)";
  s += "  oColor = color;\n}\n";
  return s;
}

// Reads the key as raw bytes, padding included, so a key should be zeroed before its fields are
// set; otherwise equal states could hash apart and build duplicate programs.
size_t PipelineKeyHash::operator()(const PipelineKey& key) const {
  // FNV-1a over the key's eight-byte words (a draw that changes material
  // looks its program up, so a byte at a time would cost more than the
  // lookup), then the high bits mixed into the low ones the buckets use.
  const auto* p = reinterpret_cast<const unsigned char*>(&key);
  uint64_t h = 1469598103934665603ull;
  size_t i = 0;
  for (; i + 8 <= sizeof key; i += 8) {
    uint64_t word;
    // memcpy reads the word without alignment or aliasing trouble.
    std::memcpy(&word, p + i, 8);
    h = (h ^ word) * 1099511628211ull;
  }
  // Takes the remaining bytes when the key's size is not a multiple of eight.
  for (; i < sizeof key; ++i) h = (h ^ p[i]) * 1099511628211ull;
  h ^= h >> 32;
  return size_t(h);
}

// Compares the same bytes the hash reads, so keys that compare equal have equal hashes, as a hash
// table requires.
bool PipelineKeyEqual::operator()(const PipelineKey& a, const PipelineKey& b) const {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
