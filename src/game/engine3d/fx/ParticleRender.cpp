/*
 * Turns a particle system into textured quads and draws them. render_particles picks the space the
 * positions are in, brings the camera into that space and gathers the shared settings in a
 * QuadFrame; DrawFromBuffer or DrawFromMemory then walks the pool, and both build their vertices
 * with MakeQuad. The buffers and gCursor are shared by the systems drawn, so each draw continues
 * where the last one stopped in the vertex buffer.
 */
#include "game/engine3d/fx/ParticleRender.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/fx/EffectVertex.h"
#include "game/engine3d/fx/SistPart.h"
#include "game/engine3d/render/ListaVert.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <cmath>

GVarFloat gvR_MinSparkDist("R_MinSparkDist", 0, 1.0f, "Min spark distance to camera");
GVarFloat gvR_MaxSparkSize("R_MaxSparkSize", 0, 20.0f, "Max spark size");
GVarInt gvR_ParticlesOne("R_ParticlesOne", 0, 0, "Render only first particle on the Vertex Buffer");
GVarInt gvR_ParticlesDraw("R_ParticlesDraw", 0, 1, "Render Particle Primitives");
GVarInt gvR_ParticlesLock("R_ParticlesLock", 0, 0, "Particle Lock mode (1=always discard)");
GVarInt gvR_ParticlesAlphaDist("R_ParticlesAlphaDist", 0, 1, "Particle Alpha Dist Attenuation");
GVarInt gvR_ParticlesZBias("R_ParticlesZBias", 0, 1, "Particle ZBias (0/1)");

namespace {

constexpr UINT kStride = sizeof(EffectVertex);
// 2048 vertices, so the highest index, 2047, fits the 16-bit index buffer.
constexpr int kVertices = VB_PARTICLES * 4;

Direct3DVertexBuffer8* gVB = nullptr;
Direct3DIndexBuffer8* gIB = nullptr;
int gCursor = 0;

Vector3 Row(const Matrix4& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2]}; }

Vector3 Point(const Vector3& p, const Matrix4& m) {
  return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
          p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
          p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

// Leaves out the translation row, as a velocity must turn and scale with the matrix but not shift.
Vector3 Direction(const Vector3& p, const Matrix4& m) {
  return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0], p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1],
          p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2]};
}

// What every quad of one system shares.
struct QuadFrame {
  Vector3 right, up, camera; // camera axes and position in particle space
  Matrix4 worldView;         // particle space to view space
  float zBias;
  bool zBiasOn;
  bool fade;                 // distance fade on
  float fadeDistSq;
  float systemAlpha;
  bool mod4x;
  float minSparkDist, maxSparkSize;
};

float ParticleAlpha(const QuadFrame& f, const Vector3& c) {
  float alpha = 1.0f;
  if (f.fade) {
    Vector3 d;
    d.Sub(c, f.camera);
    const float d2 = d.LengthSq();
    if (d2 < f.fadeDistSq) {
      // Fades out particles near the camera: t is 0 at the fade distance and passes 1 within a
      // third of it, where nothing is left. At half the distance d2 / fadeDistSq is 0.25, t is
      // 0.75 and alpha 0.25.
      const float t = (1.0f / (d2 / f.fadeDistSq + 1.0f) - 0.5f) * 2.5f;
      alpha = t > 1 ? 0.0f : 1.0f - t;
    }
  }
  if (f.systemAlpha < 1.0f) alpha *= f.systemAlpha;
  return alpha;
}

void MakeQuad(const QuadFrame& f, const CParticle& p, EffectVertex* v) {
  Vector3 c = p.position;
  const float extent = p.size * p.sizeScale;
  float hu = extent * 0.5f, hv = hu;
  float angle = p.rotation;
  if (p.kind == PARTICLE_DYNAMIC) {
    const CParticleDynamic& d = static_cast<const CParticleDynamic&>(p);
    if (d.sparks) {
      // A spark is stretched along its motion on screen, found by projecting its centre and the
      // point it reaches in 0.01 seconds.
      const Vector3 s = Point(c, f.worldView);
      Vector3 step;
      step.Scale(d.velocity, 0.01f);
      Vector3 e = Direction(step, f.worldView);
      e.AddTo(s);
      // Both depths are divisors below; a spark with either end too near the camera stays an
      // ordinary square quad.
      if (s.z > f.minSparkDist && e.z > f.minSparkDist) {
        const float dx = (e.x / e.z - s.x / s.z) * d.sparkVelScale;
        const float dy = -(e.y / e.z - s.y / s.z) * d.sparkVelScale;
        // Motion straight up the screen gives dx 0, dy negative and a turn of half a circle, so
        // with a positive sparkVelScale the quad's upper edge trails behind.
        angle += std::atan2(dx, dy);
        // Only the length grows, not the width: a projected movement of 0.01 gives a factor of 6,
        // unless one of the two limits is lower.
        hv = hu * std::min({500.0f * std::sqrt(dx * dx + dy * dy) + 1.0f, d.sparkMaxSize, f.maxSparkSize});
      }
    }
  }
  // Taken before the depth bias shifts the centre, so that the bias does not change the fade.
  const float alpha = ParticleAlpha(f, c);
  if (f.zBiasOn && f.zBias > 0) {
    const float zb = f.zBias * extent;
    Vector3 toCamera;
    toCamera.Sub(f.camera, c);
    const float l2 = toCamera.LengthSq(), reach = 4 * zb * zb;
    // Nearer than twice the bias the shift shrinks with the squared distance, so the quad goes at
    // most halfway to the camera: at a distance of zb it moves zb / 4.
    const float t = l2 < reach ? l2 / reach : 1.0f;
    if (l2 > 0) {
      toCamera.Scale(toCamera, t * zb / std::sqrt(l2));
      c.AddTo(toCamera);
    }
  }
  Vector3 r, u;
  if (angle == 0) {
    r.Scale(f.right, hu);
    u.Scale(f.up, hv);
  } else {
    const float cs = std::cos(angle), sn = std::sin(angle);
    r.Set(hu * (cs * f.right.x + sn * f.up.x), hu * (cs * f.right.y + sn * f.up.y), hu * (cs * f.right.z + sn * f.up.z));
    u.Set(hv * (cs * f.up.x - sn * f.right.x), hv * (cs * f.up.y - sn * f.right.y), hv * (cs * f.up.z - sn * f.right.z));
  }
  const unsigned opacity = 255 - (p.color >> 24);
  // The stored top byte is a transparency, so it is inverted first: 0x40 gives opacity 191, and an
  // alpha of 0.5 makes that 95.
  const unsigned a = alpha >= 1.0f ? opacity : static_cast<unsigned>(alpha * static_cast<float>(opacity));
  unsigned rgb = p.color & 0xFFFFFF;
  // Quarters each channel; the mask drops the bits shifted in from the channel above. 0x80C040
  // becomes 0x203010.
  if (f.mod4x) rgb = (rgb >> 2) & 0x3F3F3F;
  const D3DCOLOR colour = (a << 24) | rgb;
  const float ua = p.rect[0], va = p.rect[1], ub = p.rect[2], vb = p.rect[3];
  // Upper left, upper right, lower left, lower right: the order the triangle strip and the index
  // buffer both rely on.
  v[0] = {{c.x - r.x + u.x, c.y - r.y + u.y, c.z - r.z + u.z}, colour, {ua, va}};
  v[1] = {{c.x + r.x + u.x, c.y + r.y + u.y, c.z + r.z + u.z}, colour, {ub, va}};
  v[2] = {{c.x - r.x - u.x, c.y - r.y - u.y, c.z - r.z - u.z}, colour, {ua, vb}};
  v[3] = {{c.x + r.x - u.x, c.y + r.y - u.y, c.z + r.z - u.z}, colour, {ub, vb}};
}

bool Started(const CParticle& p) {
  return p.kind == PARTICLE_STILL || static_cast<const CParticleDynamic&>(p).delay <= 0;
}

// Writes the quads of the started active particles (at most `room`);
// answers how many.
int WriteQuads(SistPart* s, const QuadFrame& f, EffectVertex* out, int room) {
  int left = s->activeCount, written = 0;
  for (int i = 0; i < s->nParticles && left > 0 && written < room; ++i) {
    const CParticle& p = *s->GetParticle(i);
    if (!p.bActive) continue;
    // Counts down for delayed particles too, since activeCount includes them; the walk ends once
    // the active ones have been met, without scanning the rest of the pool.
    --left;
    if (!Started(p)) continue;
    MakeQuad(f, p, out + 4 * written);
    ++written;
  }
  return written;
}

int DrawFromBuffer(SistPart* s, const QuadFrame& f) {
  const int n = s->activeCount;
  // The comparison is strict, so a system may have at most 511 active particles here.
  Check(4 * n < kVertices);
  // No-overwrite promises the driver that vertices of earlier draws stay untouched, so it need not
  // wait for them. When the quads do not fit, as with the cursor at 2000 and 20 particles (2080 >
  // 2048), discard hands out fresh memory and writing restarts at 0.
  DWORD flags = D3DLOCK_NOOVERWRITE;
  UINT bytes = UINT(4 * n) * kStride;
  if (gvR_ParticlesLock.value == 1) {
    gCursor = 0;
    flags = D3DLOCK_DISCARD;
    bytes = kVertices * kStride;
  } else if (gvR_ParticlesLock.value >= 2 || gCursor + 4 * n > kVertices) {
    gCursor = 0;
    flags = D3DLOCK_DISCARD;
  }
  BYTE* data = nullptr;
  if (FAILED(gVB->Lock(UINT(gCursor) * kStride, bytes, &data, flags)) || !data) return 0;
  const int np = WriteQuads(s, f, reinterpret_cast<EffectVertex*>(data), n);
  gVB->Unlock();
  if (np == 0) return 0;
  Direct3DDevice8* d = _pd3dDevice;
  d->SetVertexShader(kEffectVertexFvf);
  d->SetStreamSource(0, gVB, kStride);
  // The cursor is the base vertex added to each index, so the same indices, starting from 0, serve
  // wherever the quads were written.
  d->SetIndices(gIB, UINT(gCursor));
  if (gvR_ParticlesDraw.value) {
    const int drawn = gvR_ParticlesOne.value ? 1 : np;
    d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, UINT(4 * drawn), 0, UINT(2 * drawn));
    ++gRenderCounters.draws;
  }
  // Advances by the quads written, not by the room locked, so space reserved for delayed particles
  // is used by the next system.
  gCursor += 4 * np;
  return np;
}

// Holds one quad at a time, so there is no limit on the count, at the price of a draw call per
// particle.
int DrawFromMemory(SistPart* s, const QuadFrame& f) {
  int left = s->activeCount, drawn = 0;
  EffectVertex quad[4];
  _pd3dDevice->SetVertexShader(kEffectVertexFvf);
  for (int i = 0; i < s->nParticles && left > 0; ++i) {
    const CParticle& p = *s->GetParticle(i);
    if (!p.bActive) continue;
    --left;
    if (!Started(p)) continue;
    MakeQuad(f, p, quad);
    _pd3dDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, kStride);
    ++drawn;
  }
  return drawn;
}

} // namespace

HRESULT particles_create_device_objects() {
  particles_release_device_objects();
  if (!_pd3dDevice) return E_FAIL;
  WORD indices[VB_PARTICLES * 6];
  for (int q = 0; q < VB_PARTICLES; ++q) {
    const WORD b = WORD(4 * q);
    // Two triangles sharing a diagonal; quad 1 gives 4, 5, 7 and 7, 6, 4.
    const WORD quad[6] = {b, WORD(b + 1), WORD(b + 3), WORD(b + 3), WORD(b + 2), b};
    std::copy(quad, quad + 6, indices + 6 * q);
  }
  BYTE* data = nullptr;
  if (FAILED(_pd3dDevice->CreateIndexBuffer(sizeof indices, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &gIB)) ||
      FAILED(gIB->Lock(0, sizeof indices, &data, 0)) || !data) {
    particles_release_device_objects();
    return E_FAIL;
  }
  std::copy(reinterpret_cast<const BYTE*>(indices), reinterpret_cast<const BYTE*>(indices) + sizeof indices, data);
  gIB->Unlock();
  if (FAILED(_pd3dDevice->CreateVertexBuffer(kVertices * kStride, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kEffectVertexFvf,
                                             D3DPOOL_DEFAULT, &gVB))) {
    // Cleared so that the release below does not touch a pointer from a failed creation.
    gVB = nullptr;
    particles_release_device_objects();
    return E_FAIL;
  }
  return S_OK;
}

// Both buffers are in the default pool, which Direct3D requires to be released before a device
// reset. The pointers are nulled, so a repeated call does nothing and drawing falls back to
// memory.
void particles_release_device_objects() {
  if (gVB) gVB->Release();
  if (gIB) gIB->Release();
  gVB = nullptr;
  gIB = nullptr;
  gCursor = 0;
}

int particles_vb_cursor() { return gCursor; }

HRESULT render_particles(SistPart* s, NodoR* nodoR) {
  CheckText(s->material, "SistPart->Material");
  if (!_pd3dDevice) return E_FAIL;
  MatLog(s->material, 0);
  const Matrix4& frame = nodoR ? nodoR->world : s->nodo->world;
  Matrix4 space;
  space.SetIdentity();
  // Local particles follow the whole node matrix, LocalPos ones its position only, and the others
  // are already in world space. PART_LOCAL wins if both flags are set.
  if (s->type.flags & PART_LOCAL) {
    space = frame;
  } else if (s->type.flags & PART_LOCALPOS) {
    space.m[3][0] = frame.m[3][0];
    space.m[3][1] = frame.m[3][1];
    space.m[3][2] = frame.m[3][2];
  }
  Matrix4 inverse;
  // A node scaled to nothing has no particle space to draw in.
  if (MatrixInvert(inverse, space) != kMatrixInverted) return 0;
  QuadFrame f;
  Matrix4 camera;
  // The camera axes pass through the inverse of the space, which cancels the node's scale: a node
  // scaled by 2 gives axes of length 0.5, doubled again by the world matrix, so quads keep their
  // size.
  matrix_multiply(camera, RenderGetViewInverse(), inverse);
  matrix_multiply(f.worldView, space, RenderGetView());
  f.right = Row(camera, 0);
  f.up = Row(camera, 1);
  f.camera = Row(camera, 3);
  f.zBias = s->type.zBias;
  f.zBiasOn = gvR_ParticlesZBias.value != 0;
  f.fade = gvR_ParticlesAlphaDist.value && s->type.alphaDist > 0;
  f.fadeDistSq = s->type.alphaDist * s->type.alphaDist;
  f.systemAlpha = s->alpha;
  f.mod4x = gRenderSettings.diffuseMod4x;
  f.minSparkDist = gvR_MinSparkDist.value;
  f.maxSparkSize = gvR_MaxSparkSize.value;
  RenderSetWorld(space, false);
  const bool buffered = gVB && gIB && gRenderSettings.useVB;
  const int drawn = buffered ? DrawFromBuffer(s, f) : DrawFromMemory(s, f);
  RenderStats.counters[kStatParticles] += drawn;
  return 0;
}
