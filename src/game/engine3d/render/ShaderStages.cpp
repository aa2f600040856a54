/*
 * Sets the Direct3D 8 texture stages for the shader modes: colour and alpha operations, coordinate
 * sources, texture matrices, bump matrices and pixel shader constants. A mode chains the stage
 * functions on begin, calls the transform functions again on update to follow the animation clock,
 * and on end undoes them and calls RestoreDefaultStages. Device state is shared by all drawing, so
 * whatever a mode switches on must be reset by its end call, or the next material inherits it.
 */
#include "game/engine3d/render/ShaderStages.h"

#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderPixelShaders.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "game/global/Random.h"
#include "platform/device/Device.h"

#include <bit>
#include <cmath>

namespace {

void SetStageTransform(DWORD stage, const Matrix4& m) {
  _pd3dDevice->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage),
                            reinterpret_cast<const D3DMATRIX*>(&m));
  // The device ignores the matrix until this flag is set; COUNT2 passes on two transformed
  // coordinates.
  _pd3dDevice->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
}

void DisableStageTransform(DWORD stage) {
  _pd3dDevice->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
}

// A 2D texture matrix: the 2 x 2 part in the first two rows, the translation
// in the third (the row a two-component coordinate's implied 1 multiplies).
Matrix4 Texture2D(float m00, float m01, float m10, float m11, float tu, float tv) {
  Matrix4 m = kIdentityMatrix;
  m.m[0][0] = m00;
  m.m[0][1] = m01;
  m.m[1][0] = m10;
  m.m[1][1] = m11;
  // The result is u' = u*m00 + v*m10 + tu. A translation in the fourth row would have no effect on
  // a two-component coordinate.
  m.m[2][0] = tu;
  m.m[2][1] = tv;
  return m;
}

// Drops the whole part and keeps the sign: 1.25 gives 0.25 and -1.25 gives -0.25. Taking a double
// keeps the fraction exact enough when the clock has grown large.
float Frac(double x) { return static_cast<float>(x - std::trunc(x)); }

// Fifteen random bits over 32767, so both 0 and 1 can come out.
float RandomUnit() { return static_cast<float>(Random15() & 0x7FFF) / 32767.0f; }

} // namespace

bool ShaderSets(unsigned flags) { return (flags & (kShaderBegin | kShaderUpdate)) != 0; }
bool ShaderBegins(unsigned flags) { return (flags & kShaderBegin) != 0; }
bool ShaderEnds(unsigned flags) { return (flags & kShaderEnd) != 0; }

void SetStageOps(DWORD s, DWORD op, DWORD a1, DWORD a2, DWORD aop, DWORD aa1, DWORD aa2) {
  Direct3DDevice8* d = _pd3dDevice;
  d->SetTextureStageState(s, D3DTSS_COLORARG1, a1);
  d->SetTextureStageState(s, D3DTSS_COLORARG2, a2);
  d->SetTextureStageState(s, D3DTSS_COLOROP, op);
  d->SetTextureStageState(s, D3DTSS_ALPHAARG1, aa1);
  d->SetTextureStageState(s, D3DTSS_ALPHAARG2, aa2);
  d->SetTextureStageState(s, D3DTSS_ALPHAOP, aop);
}

void SetStageCoordIndex(DWORD stage, DWORD index) {
  _pd3dDevice->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, index);
}

// Multiplies the result so far by the diffuse colour and passes its alpha on unchanged, so later
// stages can still use it as a mask.
void StageLighting(DWORD n) {
  SetStageOps(n, gRenderSettings.diffuseMod4x ? D3DTOP_MODULATE4X : D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_CURRENT,
              D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_CURRENT);
}

// Both branches use the current alpha as the reflection's strength. With alpha 0.25, the blend
// gives 0.25 of the texture plus 0.75 of the current colour, while the other adds 0.25 of the
// texture to the full current colour.
void StageEnvironment(DWORD n) {
  if (gvR_EnvBlend) {
    SetStageOps(n, D3DTOP_BLENDCURRENTALPHA, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG2, D3DTA_TEXTURE,
                D3DTA_CURRENT);
  } else {
    SetStageOps(n, D3DTOP_MODULATEALPHA_ADDCOLOR, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTOP_SELECTARG2, D3DTA_TEXTURE,
                D3DTA_CURRENT);
  }
}

void StageLightmap(DWORD n) {
  SetStageOps(n, RenderLightmapBlendOp(), D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG2, D3DTA_TEXTURE,
              D3DTA_CURRENT);
  // The lightmap reads the second coordinate set, whichever stage it sits on.
  SetStageCoordIndex(n, 1);
}

void StageTextureOnly() {
  SetStageOps(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
}

void StageGlow(DWORD n) {
  SetStageOps(n, D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_CURRENT);
  // The glow texture shares the base texture's coordinates, so it needs set 0 even on a later
  // stage.
  SetStageCoordIndex(n, 0);
}

void StageLitTexture(DWORD alphaOp) {
  SetStageOps(0, gRenderSettings.diffuseMod4x ? D3DTOP_MODULATE4X : D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE,
              alphaOp, D3DTA_TEXTURE, D3DTA_DIFFUSE);
}

void RestoreDefaultStages(DWORD lastStage) {
  Direct3DDevice8* d = _pd3dDevice;
  // The stage operations below take effect just when no pixel shader is bound.
  d->SetPixelShader(0);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  DisableStageTransform(0);
  for (DWORD s = 1; s <= lastStage && s < MAX_STG; ++s) {
    SetStageOps(s, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT);
    SetStageCoordIndex(s, s);
    DisableStageTransform(s);
    SetStageTexture(s, nullptr);
  }
}

// On false the device is untouched, so the caller can fall back to a fixed-function chain.
bool BindPixelShader(int index) {
  if (!RenderPixelShaderUsable(index)) return false;
  _pd3dDevice->SetPixelShader(RenderPixelShaderHandle(index));
  return true;
}

void SetShaderConstant(DWORD reg, float r, float g, float b, float a) {
  const float c[4] = {r, g, b, a};
  _pd3dDevice->SetPixelShaderConstant(reg, c, 1);
}

void SetDiffuseConstant(const CMaterial* m, DWORD reg) {
  const MaterialColor& c = m->params.diffuse;
  SetShaderConstant(reg, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

void SetGlowConstant(const CMaterial* m, DWORD reg) {
  // The constant is 0 for a dif_alpha material without MAT_ONE_ONE, and for every material while
  // RenderBlendMaterial is set.
  const bool glows = (!m->params.dif_alpha || (m->params.atrib & MAT_ONE_ONE)) && !RenderBlendMaterial;
  const float v = glows ? 1.0f : 0.0f;
  SetShaderConstant(reg, v, v, v, 0.0f);
}

// Builds a rotation by angle times scale. The state call takes a DWORD, so the float's bits are
// passed as they are; a numeric conversion would turn 0.5 into 0.
void SetBumpEnvMatrix(DWORD stage, float scale, float angle) {
  const float c = scale * std::cos(angle), s = scale * std::sin(angle);
  _pd3dDevice->SetTextureStageState(stage, D3DTSS_BUMPENVMAT00, std::bit_cast<DWORD>(c));
  _pd3dDevice->SetTextureStageState(stage, D3DTSS_BUMPENVMAT01, std::bit_cast<DWORD>(s));
  _pd3dDevice->SetTextureStageState(stage, D3DTSS_BUMPENVMAT10, std::bit_cast<DWORD>(-s));
  _pd3dDevice->SetTextureStageState(stage, D3DTSS_BUMPENVMAT11, std::bit_cast<DWORD>(c));
}

void SetupEnvMapCoords(DWORD s, const CMaterial* m, unsigned flags, float bias) {
  RenderCheck(gRenderSettings.useHWEnvMap, "bUsarHWEnvMap");
  if (ShaderBegins(flags)) {
    // Set on begin alone, as these hold until end; an update needs to send just the matrix.
    _pd3dDevice->SetTextureStageState(s, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    SetStageCoordIndex(s, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
  }
  if (ShaderSets(flags) && m) {
    const CMapaMat* env = m->mapa[MAPA_ENTORNO];
    const float tu = env ? env->scaleU : 1.0f, tv = env ? env->scaleV : 1.0f, o = env ? env->offsetU : 0.0f;
    const float k = gvR_EnvMapScale;
    Matrix4 t = kIdentityMatrix;
    if (gvR_EnvMapViewDep == 2) {
      // The inverse view turns the camera-space reflection back into world space, so the
      // reflection does not turn with the camera. Each column makes one output coordinate, so
      // scaling columns applies the scale after the rotation.
      t = RenderGetViewInverse();
      t.m[3][0] = t.m[3][1] = t.m[3][2] = 0.0f;
      const float sx = k * tu, sy = -k * tv, sz = k;
      for (int r = 0; r < 4; ++r) {
        t.m[r][0] *= sx;
        t.m[r][1] *= sy;
        t.m[r][2] *= sz;
      }
    } else {
      t.m[0][0] = k * tu;
      t.m[1][1] = -k * tv;
    }
    // The generated reflection vector has three components, so its translation sits in the fourth
    // row, unlike in Texture2D.
    t.m[3][0] = -gvR_EnvMapOffset - o;
    t.m[3][1] = gvR_EnvMapOffset + o;
    if (gvR_EnvMapViewDep == 1) {
      const Matrix4& v = RenderGetView();
      // The view matrix's third column is the camera's forward direction in world space. Dividing
      // by pi makes a quarter turn to yaw pi/2 move u by -0.5; the jump from pi to -pi is two
      // whole units, which a wrapping texture does not show.
      const float fx = v.m[0][2], fy = v.m[1][2], fz = v.m[2][2];
      const float yaw = std::atan2(fx, fz);
      const float pitch = std::atan2(-fy, std::sqrt(fx * fx + fz * fz));
      t.m[3][0] -= yaw / kPi;
      t.m[3][1] -= pitch / kPi;
    }
    t.m[3][0] += bias;
    t.m[3][1] += bias;
    _pd3dDevice->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + s),
                              reinterpret_cast<const D3DMATRIX*>(&t));
  }
  if (ShaderEnds(flags)) {
    DisableStageTransform(s);
    SetStageCoordIndex(s, s);
  }
}

void SetupEnvBump(const CMaterial* m, unsigned flags, DWORD envStage, DWORD bumpStage) {
  float bias = 0.0f;
  if (ShaderSets(flags) && m) {
    const CMapaMat* bump = m->mapa[MAPA_BUMP];
    float scale = gvR_EnvBumpScale * (bump ? bump->amount : 1.0f);
    if (bump && bump->ddsKind && gvR_EnvBumpBias) {
      // The bias must be taken before the scale is doubled: a scale of 0.1 gives a bias of -0.05
      // and a matrix scale of 0.2.
      bias = -0.5f * scale;
      scale *= 2.0f;
    }
    const float angle = bump && bump->rotation != 0.0f ? bump->rotation * gRenderFramework.animTimeMs * 0.001f : 0.0f;
    SetBumpEnvMatrix(bumpStage, scale, angle);
  }
  if (ShaderEnds(flags)) SetBumpEnvMatrix(bumpStage, 0.0f, 0.0f);
  SetupEnvMapCoords(envStage, m, flags, bias);
}

// Speeds are per second against a clock in milliseconds: u = 0.25 at 5000 ms gives 1.25, sent as
// 0.25. The rotation is in radians per second and turns about the texture's origin. A call with
// both a set flag and end leaves the transform off.
void SetTextureTransform(unsigned flags, DWORD s, float u, float v, float scale, float rot) {
  if (ShaderSets(flags)) {
    const double t = gRenderFramework.animTimeMs;
    float m00 = scale, m01 = 0, m10 = 0, m11 = scale;
    if (rot != 0.0f) {
      const float a = static_cast<float>(rot * t * 0.001);
      m00 = scale * std::cos(a);
      m01 = scale * std::sin(a);
      m10 = -scale * std::sin(a);
      m11 = scale * std::cos(a);
    }
    SetStageTransform(s, Texture2D(m00, m01, m10, m11, Frac(t * u * 0.001), Frac(t * v * 0.001)));
  }
  if (ShaderEnds(flags)) DisableStageTransform(s);
}

// The map's offsets serve as scroll speeds here. A map with no offset and no rotation gets no
// matrix at all, so its scaleU is not applied either.
void SetMapTextureTransform(const CMaterial* m, int slot, unsigned flags, DWORD s, float factor) {
  if (ShaderSets(flags)) {
    const CMapaMat* map = m ? m->mapa[slot] : nullptr;
    RenderCheck(map != nullptr, "map");
    if (map->offsetU != 0.0f || map->offsetV != 0.0f || map->rotation != 0.0f) {
      // The end flag is masked out because the last line of this function handles it for both
      // branches.
      SetTextureTransform(flags & ~kShaderEnd, s, map->offsetU, map->offsetV, map->scaleU, map->rotation * factor);
    } else {
      DisableStageTransform(s);
    }
  }
  if (ShaderEnds(flags)) DisableStageTransform(s);
}

void SetRandomTextureOffset(unsigned flags, DWORD s, float ru, float rv, float scale) {
  // Drawn on begin alone, so updates keep the same offset. Random values 0, 0.5 and 1 give -ru, 0
  // and +ru.
  if (ShaderBegins(flags)) {
    const float tu = (RandomUnit() * 2.0f - 1.0f) * ru;
    const float tv = (RandomUnit() * 2.0f - 1.0f) * rv;
    SetStageTransform(s, Texture2D(scale, 0, 0, scale, tu, tv));
  }
  if (ShaderEnds(flags)) DisableStageTransform(s);
}
