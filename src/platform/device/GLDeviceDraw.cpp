// Drawing: the device state turned into GL state, programs and uniforms.

#include "platform/device/GLDevice.h"
#include "platform/device/GLProgram.h"
#include "platform/device/SurfaceFormats.h"
#include "platform/device/GLResources.h"

#include <algorithm>

#include <cmath>
#include <cstring>


namespace {

// With row vectors the left matrix acts first, so MatrixProduct(world, view) takes a point through
// world and then view.
D3DMATRIX MatrixProduct(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
  return r;
}

// Some states hold a float's bit pattern in a DWORD; 0x3F800000 gives 1.0. A numeric cast would
// turn the pattern into a huge number instead.
float BitsToFloat(DWORD v) {
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

// The table is indexed by the D3D value, which starts at 1. Entry 0 and values of 9 or more let
// everything pass.
GLenum GLCompare(DWORD f) {
  static const GLenum table[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL,
                                 GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return f < 9 ? table[f] : GL_ALWAYS;
}

// Entries 12 and 13 are the both-alpha factors. ApplyRasterState catches them as source factors
// before calling this, because they settle the destination factor as well.
GLenum GLBlend(DWORD b) {
  static const GLenum table[] = {GL_ONE,       GL_ZERO,          GL_ONE,
                                 GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
                                 GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                 GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE,
                                 GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  return b < 14 ? table[b] : GL_ONE;
}

GLenum GLBlendEquation(DWORD op) {
  static const GLenum table[] = {GL_FUNC_ADD, GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
  return op < 6 ? table[op] : GL_FUNC_ADD;
}

// D3D's saturating steps (4 and 5) map to GL_INCR and GL_DECR, which clamp; its plain steps (7 and
// 8) map to the wrapping forms.
GLenum GLStencilOp(DWORD op) {
  static const GLenum table[] = {GL_KEEP, GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                 GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
  return op < 9 ? table[op] : GL_KEEP;
}

GLenum GLAddress(DWORD a) {
  switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
  }
}

GLenum GLPrimitive(D3DPRIMITIVETYPE type) {
  switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
  }
}

// Turns a primitive count into the vertex or index count GL wants: 10 triangles take 30 as a list
// but 12 as a strip or fan, where each triangle after the first adds one.
UINT PrimitiveVertices(D3DPRIMITIVETYPE type, UINT primitives) {
  switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return primitives * 2;
    case D3DPT_LINESTRIP: return primitives + 1;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return primitives + 2;
    default: return primitives * 3;
  }
}

} // namespace

// Sends the whole group of raster states each time, without comparing with what GL has. That lets
// SetClearValues overwrite the write masks and simply mark the group dirty.
void GLDevice::ApplyRasterState() {
  const DWORD* rs = renderStates_;
  bool depth = rs[D3DRS_ZENABLE] != D3DZB_FALSE && depthStencil_;
  if (depth) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GLCompare(rs[D3DRS_ZFUNC]));
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  // Depth writes need both the depth test and the write state, so a device without a depth surface
  // gets neither.
  glDepthMask(depth && rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
  if (rs[D3DRS_ZBIAS]) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_POLYGON_OFFSET_LINE);
    // The sign is turned because a larger bias means nearer to the viewer, while GL's offset grows
    // with distance: a bias of 3 becomes -3 units.
    glPolygonOffset(0.0f, -float(rs[D3DRS_ZBIAS]));
  } else {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_POLYGON_OFFSET_LINE);
  }
  // Despite its name this is a mask, not a count: 8 stencil bits give 0xFF. It is 0 without a
  // depth surface or stencil bits, which keeps the stencil test off below.
  const DWORD stencilBits = depthStencil_ ? (1u << StencilBitsOf(depthStencil_->format)) - 1 : 0;
  if (rs[D3DRS_STENCILENABLE] && stencilBits) {
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GLCompare(rs[D3DRS_STENCILFUNC]), GLint(rs[D3DRS_STENCILREF] & stencilBits),
                  rs[D3DRS_STENCILMASK] & stencilBits);
    glStencilOp(GLStencilOp(rs[D3DRS_STENCILFAIL]), GLStencilOp(rs[D3DRS_STENCILZFAIL]),
                GLStencilOp(rs[D3DRS_STENCILPASS]));
    glStencilMask(rs[D3DRS_STENCILWRITEMASK] & stencilBits);
  } else {
    glDisable(GL_STENCIL_TEST);
  }
  if (rs[D3DRS_ALPHABLENDENABLE]) {
    glEnable(GL_BLEND);
    // The both-alpha source factors set the destination factor too.
    const DWORD src = rs[D3DRS_SRCBLEND];
    if (src == D3DBLEND_BOTHSRCALPHA)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else if (src == D3DBLEND_BOTHINVSRCALPHA)
      glBlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA);
    else
      glBlendFunc(GLBlend(src), GLBlend(rs[D3DRS_DESTBLEND]));
    glBlendEquation(GLBlendEquation(rs[D3DRS_BLENDOP]));
  } else {
    glDisable(GL_BLEND);
  }
  DWORD mask = rs[D3DRS_COLORWRITEENABLE];
  // The bits from the lowest up are red, green, blue and alpha, so a mask of 7 writes colour and
  // leaves alpha alone.
  glColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);
  // Clockwise on screen is the front face; rows run downwards, so GL sees
  // that as counter-clockwise.
  if (rs[D3DRS_CULLMODE] == D3DCULL_NONE) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(rs[D3DRS_CULLMODE] == D3DCULL_CCW ? GL_BACK : GL_FRONT);
  }
  switch (rs[D3DRS_FILLMODE]) {
    case D3DFILL_POINT: glPolygonMode(GL_FRONT_AND_BACK, GL_POINT); break;
    case D3DFILL_WIREFRAME: glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); break;
    default: glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); break;
  }
}

// Brings texture bindings and sampler objects up to date for the stages in the given mask. The two
// dirty masks are kept apart, so a new texture does not resend the stage's filters, and a new
// filter does not rebind the texture.
void GLDevice::ApplySamplers(unsigned stages) {
  // The changes of stages the program does not sample wait for a program
  // that does.
  const unsigned dirty = (samplerDirty_ | textureDirty_) & stages;
  if (!dirty) return;
  bool bound = false;
  for (int s = 0; s < kMaxTextureStages; ++s) {
    const unsigned bit = 1u << s;
    if (!(dirty & bit)) continue;
    if (textureDirty_ & bit) {
      auto* texture = static_cast<GLTexture*>(textures_[s]);
      // A stage without a texture samples whiteTexture_. A stage whose texture is also the render
      // target reads the copy made by CopyFeedback, because sampling a texture while drawing into
      // it is undefined in GL.
      const GLuint name = !texture ? whiteTexture_ : (feedbackStages_ & bit) ? feedbackTexture_ : texture->glTexture;
      if (boundTextures_[s] != name) {
        glActiveTexture(GL_TEXTURE0 + s);
        glBindTexture(GL_TEXTURE_2D, name);
        boundTextures_[s] = name;
        bound = true;
      }
    }
    if (!(samplerDirty_ & bit)) continue;
    const DWORD* st = stageStates_[s];
    GLuint sampler = samplers_[s];
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLAddress(st[D3DTSS_ADDRESSU]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLAddress(st[D3DTSS_ADDRESSV]));
    float border[4];
    ColorToFloats(st[D3DTSS_BORDERCOLOR], border);
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
    // Filter values above linear, such as anisotropic, count as linear here; the degree of
    // anisotropy is set separately below.
    bool linearMag = st[D3DTSS_MAGFILTER] >= D3DTEXF_LINEAR;
    bool linearMin = st[D3DTSS_MINFILTER] >= D3DTEXF_LINEAR;
    GLenum minFilter;
    // GL packs the filter within a level and the one between levels into one value. Linear
    // minification with point mip filtering gives GL_LINEAR_MIPMAP_NEAREST; no mip filter gives
    // plain GL_LINEAR, which stays on the base level.
    switch (st[D3DTSS_MIPFILTER]) {
      case D3DTEXF_POINT: minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST; break;
      case D3DTEXF_LINEAR:
      case D3DTEXF_ANISOTROPIC: minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR; break;
      default: minFilter = linearMin ? GL_LINEAR : GL_NEAREST; break;
    }
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, linearMag ? GL_LINEAR : GL_NEAREST);
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, BitsToFloat(st[D3DTSS_MIPMAPLODBIAS]));
    if (maxAnisotropy_ > 1) {
      // Anisotropy follows the minification filter alone. Other filters send 1, which also resets
      // a sampler that was anisotropic before, and a request of 16 on hardware that allows 8 is
      // cut to 8.
      float aniso = st[D3DTSS_MINFILTER] == D3DTEXF_ANISOTROPIC ? float(st[D3DTSS_MAXANISOTROPY]) : 1.0f;
      glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY, std::min(std::max(aniso, 1.0f), maxAnisotropy_));
    }
  }
  samplerDirty_ &= ~dirty;
  textureDirty_ &= ~dirty;
  // The active unit goes back to the one just past the sampled stages, so a later bind there
  // cannot disturb what boundTextures_ records.
  if (bound) glActiveTexture(GL_TEXTURE0 + kMaxTextureStages);
}

// Finds the stages whose texture is the current render target. The target name stays 0, and the
// loop does not run, if the target is missing or has no owner.
void GLDevice::UpdateFeedbackStages() {
  unsigned stages = 0;
  const GLuint target = renderTarget_ && renderTarget_->owner ? renderTarget_->glTexture : 0;
  for (int s = 0; target && s < kMaxTextureStages; ++s)
    if (textures_[s] && static_cast<GLTexture*>(textures_[s])->glTexture == target) stages |= 1u << s;
  // The exclusive or marks the stages that entered or left feedback. Going from stage 0 (mask 1)
  // to stage 1 (mask 2) gives 3: the first returns to its own texture and the second moves to the
  // copy.
  textureDirty_ |= stages ^ feedbackStages_;
  feedbackStages_ = stages;
}

// Needs the target bound for reading as well, since glCopyTexSubImage2D takes its pixels from the
// read framebuffer. PrepareDraw calls it after the held clears are made, so the copy contains
// them.
void GLDevice::CopyFeedback() {
  // The render target (bound for drawing) as it stands before this draw.
  const UINT width = renderTarget_->width, height = renderTarget_->height;
  // The copy is bound on the spare unit past the stages, which leaves boundTextures_ true.
  glActiveTexture(GL_TEXTURE0 + kMaxTextureStages);
  if (!feedbackTexture_) glGenTextures(1, &feedbackTexture_);
  glBindTexture(GL_TEXTURE_2D, feedbackTexture_);
  if (width != feedbackWidth_ || height != feedbackHeight_) {
    feedbackWidth_ = width;
    feedbackHeight_ = height;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    // The copy has a single level. Without this limit a mipmapping filter would find the texture
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  }
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
}

// Condenses the state that shapes the generated program into a key for FindProgram. Values that
// can change without a new program, such as colours and matrices, travel as uniforms instead.
PipelineKey GLDevice::CurrentKey(DWORD fvf) const {
  const DWORD* rs = renderStates_;
  PipelineKey key;
  // Zeroing the whole key, padding included, gives equal states equal bytes. It also sets the
  // fields that are skipped below.
  std::memset(&key, 0, sizeof key);
  // Point size is dropped from the key; SetupAttributes only steps over it, so it makes no
  // difference to the attributes a program gets.
  key.fvf = fvf & ~D3DFVF_PSIZE;
  // XYZRHW positions are already in screen space, so lighting, normal handling and generated
  // coordinates are left out for them.
  const bool rhw = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
  key.lighting = rs[D3DRS_LIGHTING] && !rhw && (fvf & D3DFVF_NORMAL);
  key.specular = rs[D3DRS_SPECULARENABLE] != 0;
  key.flatShading = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
  key.alphaTest = rs[D3DRS_ALPHATESTENABLE] != 0;
  key.fog = rs[D3DRS_FOGENABLE] != 0;
  if (!rhw) key.normalize = rs[D3DRS_NORMALIZENORMALS] != 0 && (fvf & D3DFVF_NORMAL);
  // The lighting details are filled in only when lighting is on. Changing a material source while
  // it is off therefore does not lead to a different program.
  if (key.lighting) {
    key.localViewer = rs[D3DRS_LOCALVIEWER] != 0;
    key.colorVertex = rs[D3DRS_COLORVERTEX] != 0;
    key.diffuseSource = BYTE(rs[D3DRS_DIFFUSEMATERIALSOURCE]);
    key.ambientSource = BYTE(rs[D3DRS_AMBIENTMATERIALSOURCE]);
    key.specularSource = BYTE(rs[D3DRS_SPECULARMATERIALSOURCE]);
    key.emissiveSource = BYTE(rs[D3DRS_EMISSIVEMATERIALSOURCE]);
  }
  if (pixelShader_) key.pixelShader = pixelShaders_.at(pixelShader_);
  for (int s = 0; s < kMaxTextureStages; ++s) {
    const DWORD* st = stageStates_[s];
    // Fixed-function stages end at the first disabled one, even if later ones are set up. With a
    // pixel shader the loop covers each stage, as the shader decides what it samples.
    if (!pixelShader_ && st[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
    StageKey& k = key.stages[s];
    if (!pixelShader_) {
      k.colorOp = BYTE(st[D3DTSS_COLOROP]);
      k.colorArg0 = BYTE(st[D3DTSS_COLORARG0]);
      k.colorArg1 = BYTE(st[D3DTSS_COLORARG1]);
      k.colorArg2 = BYTE(st[D3DTSS_COLORARG2]);
      k.alphaOp = BYTE(st[D3DTSS_ALPHAOP]);
      k.alphaArg0 = BYTE(st[D3DTSS_ALPHAARG0]);
      k.alphaArg1 = BYTE(st[D3DTSS_ALPHAARG1]);
      k.alphaArg2 = BYTE(st[D3DTSS_ALPHAARG2]);
      k.resultTemp = st[D3DTSS_RESULTARG] == D3DTA_TEMP;
    }
    // One state holds two values: the coordinate set in the low word and the generation mode above
    // it. 0x00020001 means set 1 with mode 2.
    k.texCoordIndex = BYTE(st[D3DTSS_TEXCOORDINDEX] & 0xFFFF);
    k.texGen = rhw ? 0 : BYTE((st[D3DTSS_TEXCOORDINDEX] >> 16) & 3);
    DWORD flags = st[D3DTSS_TEXTURETRANSFORMFLAGS];
    // The low byte is the number of transformed coordinates and the projection flag sits above it,
    // so 0x103 is a count of 3, projected.
    k.transformCount = BYTE(flags & 0xFF);
    k.projected = (flags & D3DTTFF_PROJECTED) != 0;
    key.stageCount = BYTE(s + 1);
  }
  return key;
}

namespace {

// The inverse of a matrix's upper 3 x 3 part, in the layout the shaders read
// as the normal matrix (row vectors times the inverse transpose).
void NormalMatrix(const D3DMATRIX& m, float out[9]) {
  const float a = m.m[0][0], b = m.m[0][1], c = m.m[0][2];
  const float d = m.m[1][0], e = m.m[1][1], f = m.m[1][2];
  const float g = m.m[2][0], h = m.m[2][1], i = m.m[2][2];
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float det = a * A + b * B + c * C;
  // A matrix that flattens space has no inverse, so its own 3 x 3 part is used rather than
  // dividing by nearly zero.
  if (std::fabs(det) < 1e-20f) {
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) out[r * 3 + k] = m.m[r][k];
    return;
  }
  // Example: a scale of 2 along x gives a determinant of 2 and a first cofactor of 1, so x is
  // scaled by 0.5 while y and z keep 1. That keeps normals at right angles to the stretched
  // surface.
  const float s = 1.0f / det;
  // Cofactor matrix over the determinant: the inverse transpose.
  const float cof[3][3] = {{A, B, C},
                           {-(b * i - c * h), a * i - c * g, -(a * h - b * g)},
                           {b * f - c * e, -(a * f - c * d), a * e - b * d}};
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) out[r * 3 + k] = cof[r][k] * s;
}

} // namespace

// Packs the enabled lights into the first n slots of fixed-size arrays and sends the arrays in
// full. Slots past n are zero, and lights beyond kMaxLights are dropped in the order of
// enabledLights_.
void GLDevice::UploadLights(GLProgram* p) {
  float diffuse[kMaxLights][4] = {}, specular[kMaxLights][4] = {}, ambient[kMaxLights][4] = {};
  float pos[kMaxLights][4] = {}, dir[kMaxLights][4] = {}, atten[kMaxLights][4] = {}, spot[kMaxLights][4] = {};
  int n = 0;
  for (DWORD index : enabledLights_) {
    if (n >= kMaxLights) break;
    const D3DLIGHT8& l = lights_[index];
    std::memcpy(diffuse[n], &l.Diffuse, 16);
    std::memcpy(specular[n], &l.Specular, 16);
    std::memcpy(ambient[n], &l.Ambient, 16);
    // Lights are given in world space; lighting runs in view space.
    for (int j = 0; j < 3; ++j) {
      pos[n][j] = l.Position.x * view_.m[0][j] + l.Position.y * view_.m[1][j] + l.Position.z * view_.m[2][j] +
                  view_.m[3][j];
      // A direction skips the translation row that the position adds. With a view that moves by
      // (0, 0, 5), a light at the origin lands at (0, 0, 5) but its direction is unchanged.
      dir[n][j] = l.Direction.x * view_.m[0][j] + l.Direction.y * view_.m[1][j] + l.Direction.z * view_.m[2][j];
    }
    // The spare fourth component of the position carries the light type to the shader.
    pos[n][3] = float(l.Type);
    float len = std::sqrt(dir[n][0] * dir[n][0] + dir[n][1] * dir[n][1] + dir[n][2] * dir[n][2]);
    // A zero direction is left as it is, since dividing by its length would give NaN.
    if (len > 0)
      for (int j = 0; j < 3; ++j) dir[n][j] /= len;
    atten[n][0] = l.Attenuation0;
    atten[n][1] = l.Attenuation1;
    atten[n][2] = l.Attenuation2;
    // A range of zero or less becomes a distance so large that it works as no limit.
    atten[n][3] = l.Range > 0 ? l.Range : 1e30f;
    // Theta and Phi are full cone angles, so they are halved. The shader can then compare cosines
    // directly: a Phi of 90 degrees gives cos 45, about 0.707.
    spot[n][0] = std::cos(l.Theta * 0.5f);
    spot[n][1] = std::cos(l.Phi * 0.5f);
    spot[n][2] = l.Falloff;
    ++n;
  }
  glUniform1i(p->lightCount, n);
  glUniform4fv(p->lightDiffuse, kMaxLights, &diffuse[0][0]);
  glUniform4fv(p->lightSpecular, kMaxLights, &specular[0][0]);
  glUniform4fv(p->lightAmbient, kMaxLights, &ambient[0][0]);
  glUniform4fv(p->lightPos, kMaxLights, &pos[0][0]);
  glUniform4fv(p->lightDir, kMaxLights, &dir[0][0]);
  glUniform4fv(p->lightAtten, kMaxLights, &atten[0][0]);
  glUniform4fv(p->lightSpot, kMaxLights, &spot[0][0]);
}

// GL keeps uniform values per program, so each program remembers the serial of each group it was
// last sent. If a group stands at 6 and the program last got 4, the group is sent and 6 is noted.
// The check on serial_ skips the groups altogether, so serial_ must move whenever a group's serial
// does.
void GLDevice::UploadUniforms(GLProgram* p) {
  if (p->sentAll == serial_) return;
  p->sentAll = serial_;
  // Asking also records the group as sent, so a caller that gets true must upload it in this same
  // pass.
  auto stale = [&](UniformGroup g) {
    if (p->sent[g] == uniformSerial_[g]) return false;
    p->sent[g] = uniformSerial_[g];
    return true;
  };
  float c[4];
  if (stale(kUniformTransform)) {
    D3DMATRIX worldView = MatrixProduct(world_, view_);
    D3DMATRIX wvp = MatrixProduct(worldView, projection_);
    // The matrices go over untransposed: D3D's rows become GL's columns, so a column-vector
    // product in the shader equals D3D's row-vector product.
    glUniformMatrix4fv(p->wvp, 1, GL_FALSE, &wvp.m[0][0]);
    glUniformMatrix4fv(p->worldView, 1, GL_FALSE, &worldView.m[0][0]);
    float normal[9];
    NormalMatrix(worldView, normal);
    glUniformMatrix3fv(p->normalMat, 1, GL_FALSE, normal);
  }
  // Carries the target's full size and the reciprocal of the viewport's size; the two differ when
  // the viewport is smaller than the target.
  if (stale(kUniformTarget))
    glUniform4f(p->targetSize, float(renderTarget_->width), float(renderTarget_->height), 1.0f / viewport_.Width,
                1.0f / viewport_.Height);
  if (stale(kUniformTextureMatrices)) glUniformMatrix4fv(p->texMat, kMaxTextureStages, GL_FALSE, &texture_[0].m[0][0]);
  if (stale(kUniformMaterial)) {
    glUniform4fv(p->matDiffuse, 1, &material_.Diffuse.r);
    glUniform4fv(p->matAmbient, 1, &material_.Ambient.r);
    glUniform4fv(p->matSpecular, 1, &material_.Specular.r);
    glUniform4fv(p->matEmissive, 1, &material_.Emissive.r);
    glUniform1f(p->matPower, material_.Power);
  }
  if (stale(kUniformAmbient)) {
    ColorToFloats(renderStates_[D3DRS_AMBIENT], c);
    glUniform4fv(p->ambient, 1, c);
  }
  // The serial is recorded even if the program has no light uniforms. Their location is then -1,
  // and the work of packing the lights is saved.
  if (stale(kUniformLights) && p->lightDiffuse >= 0) UploadLights(p);
  if (stale(kUniformFog)) {
    const DWORD* rs = renderStates_;
    int mode = kFogNone;
    if (rs[D3DRS_FOGENABLE]) {
      // Table fog takes precedence over vertex fog when both are set.
      DWORD d3dMode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
      // Vertices that arrive already transformed have no view depth to derive vertex fog from, so
      // the factor comes from their specular colour.
      if (rs[D3DRS_FOGTABLEMODE] == D3DFOG_NONE && Pretransformed())
        mode = kFogFromSpecular;
      else
        mode = d3dMode == D3DFOG_EXP ? kFogExp : d3dMode == D3DFOG_EXP2 ? kFogExp2 : d3dMode == D3DFOG_LINEAR ? kFogLinear
                                                                                                             : kFogNone;
    }
    glUniform1i(p->fogMode, mode);
    ColorToFloats(rs[D3DRS_FOGCOLOR], c);
    glUniform4fv(p->fogColor, 1, c);
    glUniform4f(p->fogParams, BitsToFloat(rs[D3DRS_FOGSTART]), BitsToFloat(rs[D3DRS_FOGEND]),
                BitsToFloat(rs[D3DRS_FOGDENSITY]), 0.0f);
  }
  if (stale(kUniformAlphaTest)) {
    // Function 0 stands for no alpha test, as D3D's compare functions start at 1.
    glUniform1i(p->alphaFunc, renderStates_[D3DRS_ALPHATESTENABLE] ? GLint(renderStates_[D3DRS_ALPHAFUNC]) : 0);
    // The reference stays on the 0 to 255 scale, in which 128 is sent as 128.0.
    glUniform1f(p->alphaRef, float(renderStates_[D3DRS_ALPHAREF] & 0xFF));
  }
  if (stale(kUniformTextureFactor)) {
    ColorToFloats(renderStates_[D3DRS_TEXTUREFACTOR], c);
    glUniform4fv(p->textureFactor, 1, c);
  }
  if (stale(kUniformPixelShaderConstants)) glUniform4fv(p->psConst, kMaxPixelShaderConstants, &psConstants_[0][0]);
  if (stale(kUniformBumpMatrices)) {
    float bump[kMaxTextureStages][4];
    // The four matrix entries of a stage are consecutive states, so they can be read by adding j
    // to the first.
    for (int s = 0; s < kMaxTextureStages; ++s)
      for (int j = 0; j < 4; ++j) bump[s][j] = BitsToFloat(stageStates_[s][D3DTSS_BUMPENVMAT00 + j]);
    glUniform4fv(p->bumpEnvMat, kMaxTextureStages, &bump[0][0]);
  }
}

// Derives the vertex layout from the vertex format. FVF fields have a fixed order, so offset grows
// past each field present. Position, normal, diffuse and one pair of texture coordinates sit at
// bytes 0, 12, 24 and 28, with a stride of 36.
void GLDevice::SetupAttributes(GLuint buffer, uintptr_t baseOffset, UINT stride) {
  const AttributeSetup wanted{buffer, baseOffset, fvf_, stride};
  // Nothing need be bound when the setup is unchanged: the attribute pointers keep their buffer,
  // and drawing does not consult the GL_ARRAY_BUFFER binding.
  if (attributesValid_ && attributes_ == wanted) return;
  attributes_ = wanted;
  attributesValid_ = true;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // Attribute places are byte offsets into the bound buffer, passed as
  // pointers: add in integers, never to a null pointer.
  const auto at = [baseOffset](UINT offset) { return reinterpret_cast<const void*>(baseOffset + offset); };
  UINT offset = 0;
  DWORD position = fvf_ & D3DFVF_POSITION_MASK;
  glEnableVertexAttribArray(kAttribPosition);
  glVertexAttribPointer(kAttribPosition, position == D3DFVF_XYZRHW ? 4 : 3, GL_FLOAT, GL_FALSE, stride, at(0));
  offset = position == D3DFVF_XYZRHW ? 16 : 12;
  // Blend weights are stepped over, not read. The format codes rise by 2 for each weight, so XYZB2
  // gives 2 / 2 + 1 = 2 weights and the next field starts at 12 + 8 = 20.
  if (position >= D3DFVF_XYZB1) offset += 4 * ((position - D3DFVF_XYZB1) / 2 + 1);
  if (fvf_ & D3DFVF_NORMAL) {
    glEnableVertexAttribArray(kAttribNormal);
    glVertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, stride, at(offset));
    offset += 12;
  } else {
    glDisableVertexAttribArray(kAttribNormal);
  }
  // Point size is not passed on, but its four bytes still push the colours back.
  if (fvf_ & D3DFVF_PSIZE) offset += 4;
  // Colours are 0xAARRGGBB, that is B, G, R, A in memory.
  if (fvf_ & D3DFVF_DIFFUSE) {
    glEnableVertexAttribArray(kAttribDiffuse);
    glVertexAttribPointer(kAttribDiffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offset));
    offset += 4;
  } else {
    glDisableVertexAttribArray(kAttribDiffuse);
  }
  if (fvf_ & D3DFVF_SPECULAR) {
    glEnableVertexAttribArray(kAttribSpecular);
    glVertexAttribPointer(kAttribSpecular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offset));
    offset += 4;
  } else {
    glDisableVertexAttribArray(kAttribSpecular);
  }
  int sets = (fvf_ & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  // Sets beyond those in the format are disabled, or they would go on reading through the pointers
  // of an earlier layout.
  for (int i = 0; i < 8; ++i) {
    if (i < sets) {
      int n = FvfTexCoordFloats(fvf_, i);
      glEnableVertexAttribArray(kAttribTexCoord0 + i);
      glVertexAttribPointer(kAttribTexCoord0 + i, n, GL_FLOAT, GL_FALSE, stride, at(offset));
      offset += n * 4;
    } else {
      glDisableVertexAttribArray(kAttribTexCoord0 + i);
    }
  }
}

// Skips the bind when the buffer is already in place. Code that binds an element buffer by another
// way must keep boundElements_ in step, or a later draw would use the wrong indices.
void GLDevice::BindElements(GLuint buffer) {
  if (boundElements_ == buffer) return;
  boundElements_ = buffer;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

// Shared start of the draw calls. The order matters: held clears alter the framebuffer, write
// masks and scissor, so they come before the raster and viewport state, and uniforms come after
// glUseProgram, since they go to the current program.
HRESULT GLDevice::PrepareDraw() {
  if (lost_ != Lost::No) return D3DERR_DEVICELOST;
  if (fvf_ == 0) return D3DERR_INVALIDCALL;
  Activate();
  const bool depth = DrawTouchesDepth();
  // Clears of sampled surfaces come before BindTargets because they may bind a framebuffer of
  // their own.
  if (!heldClears_.empty()) MakeSampledHeldClears();
  BindTargets(depth);
  if (!heldClears_.empty()) MakeTargetHeldClears(true, depth);
  MarkTargetsWritten(true, depth);
  if (dirty_ & kDirtyProgram) {
    GLProgram* program = FindProgram(CurrentKey(fvf_));
    // The program flag stays set on failure, so the next draw looks the program up again instead
    // of drawing with the old one.
    if (!program->id) return E_FAIL;
    dirty_ &= ~kDirtyProgram;
    if (program != currentProgram_) {
      glUseProgram(program->id);
      currentProgram_ = program;
    }
  }
  if (dirty_ & kDirtyViewport) ApplyViewportAndScissor(Pretransformed());
  if (dirty_ & kDirtyRaster) ApplyRasterState();
  dirty_ &= ~(kDirtyViewport | kDirtyRaster);
  // This must precede ApplySamplers, which binds feedbackTexture_ by name; the texture is first
  // created in here.
  if (feedbackStages_) CopyFeedback();
  ApplySamplers(currentProgram_->sampledStages);
  UploadUniforms(currentProgram_);
  ++draws_;
  return D3D_OK;
}

HRESULT GLDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  if (!stream_ || primitiveCount == 0 || stride_ == 0) return D3DERR_INVALIDCALL;
  HRESULT hr = PrepareDraw();
  if (FAILED(hr)) return hr;
  size_t base = 0;
  GLuint buffer = stream_->store.Current(&base);
  // Contents at a whole number of vertices start from the buffer's start.
  const size_t skipped = base % stride_ == 0 ? base / stride_ : 0;
  SetupAttributes(buffer, skipped ? 0 : base, stride_);
  glDrawArrays(GLPrimitive(type), GLint(startVertex + skipped), PrimitiveVertices(type, primitiveCount));
  return D3D_OK;
}

HRESULT GLDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT, UINT, UINT startIndex, UINT primitiveCount) {
  if (!stream_ || !indices_ || primitiveCount == 0 || stride_ == 0) return D3DERR_INVALIDCALL;
  HRESULT hr = PrepareDraw();
  if (FAILED(hr)) return hr;
  size_t base = 0, indexBase = 0;
  GLuint buffer = stream_->store.Current(&base);
  const size_t skipped = base % stride_ == 0 ? base / stride_ : 0;
  SetupAttributes(buffer, skipped ? 0 : base, stride_);
  BindElements(indices_->store.Current(&indexBase));
  bool wide = indices_->format == D3DFMT_INDEX32;
  // GL takes a byte position in the element buffer: start index 6 with 16-bit indices lies 12
  // bytes past indexBase.
  uintptr_t offset = indexBase + uintptr_t(startIndex) * (wide ? 4 : 2);
  // The skipped vertices are added to the base vertex, as glDrawArrays has them added to its
  // start, so the indices themselves need no change.
  glDrawElementsBaseVertex(GLPrimitive(type), PrimitiveVertices(type, primitiveCount),
                           wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(offset),
                           GLint(baseVertex_ + skipped));
  return D3D_OK;
}

HRESULT GLDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) {
  if (!vertices || primitiveCount == 0 || stride == 0) return D3DERR_INVALIDCALL;
  HRESULT hr = PrepareDraw();
  if (FAILED(hr)) return hr;
  UINT count = PrimitiveVertices(type, primitiveCount);
  size_t offset = vertexRing_->Write(vertices, size_t(count) * stride, stride);
  SetupAttributes(vertexRing_->Buffer(), 0, stride);
  // The attributes point at the start of the ring, so the data is reached through the first
  // vertex: offset 320 with stride 32 starts at vertex 10. This needs an offset that is a multiple
  // of the stride.
  glDrawArrays(GLPrimitive(type), GLint(offset / stride), count);
  // Drawing from memory leaves no stream set, as the engine expects.
  if (stream_) stream_->ReleaseBindingRef();
  stream_ = nullptr;
  return D3D_OK;
}

HRESULT GLDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT primitiveCount,
                                         const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                         UINT stride) {
  if (!vertices || !indices || primitiveCount == 0 || stride == 0 || numVertices == 0) return D3DERR_INVALIDCALL;
  if (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
  HRESULT hr = PrepareDraw();
  if (FAILED(hr)) return hr;
  UINT count = PrimitiveVertices(type, primitiveCount);
  bool wide = indexFormat == D3DFMT_INDEX32;
  // Only the vertices the indices reach are sent.
  size_t offset = vertexRing_->Write(static_cast<const BYTE*>(vertices) + size_t(minIndex) * stride,
                                     size_t(numVertices) * stride, stride);
  SetupAttributes(vertexRing_->Buffer(), 0, stride);
  size_t indexOffset = indexRing_->Write(indices, size_t(count) * (wide ? 4 : 2), 4);
  BindElements(indexRing_->Buffer());
  // The vertex at minIndex was written first, so the base vertex takes minIndex off again. With
  // offset 320, stride 32 and minIndex 100 the base is 10 - 100 = -90, and index 100 reads vertex
  // 10. A negative base is valid as long as the sums are not negative.
  glDrawElementsBaseVertex(GLPrimitive(type), count, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(indexOffset), GLint(offset / stride) - GLint(minIndex));
  // Both bindings give up their reference before the pointer is cleared. A later DrawPrimitive or
  // DrawIndexedPrimitive returns D3DERR_INVALIDCALL until they are set again.
  if (stream_) stream_->ReleaseBindingRef();
  stream_ = nullptr;
  if (indices_) indices_->ReleaseBindingRef();
  indices_ = nullptr;
  return D3D_OK;
}
