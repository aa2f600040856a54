/*
 * Turns a position and Euler angles into view and projection matrices, and stores the settings as
 * a versioned block. BuildView is the centre of the flow: a target camera first recomputes its
 * angles, then the axes and eye are refreshed, and the matrix is made from those. Update lets an
 * animated node replace the position and field of view. The movement methods reuse the axes of the
 * last UpdateAxes.
 */
#include "game/engine3d/scene/Camara.h"

#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/BlockRead.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/global/Check.h"

#include <cmath>

namespace {

constexpr char kCameraBlockId[] = "CAM";
constexpr int kCameraBlockVersion = 1;

} // namespace

Camara::Camara(const Camara& other)
    : Obj3D(kClase), angles(other.angles), position(other.position), target(other.target), nearClip(other.nearClip),
      farClip(other.farClip), nearRange(other.nearRange), farRange(other.farRange), fov(other.fov),
      aspect1(other.aspect1), aspect2(other.aspect2), kind(other.kind) {
  // Both links are still null here, so the setters have no earlier node to let go.
  SetNode(other.nodo);
  SetTargetNode(other.nodo_objetivo);
}

Camara::~Camara() {
  SetNode(nullptr);
  SetTargetNode(nullptr);
}

void Camara::SetNode(Nodo3D* node) { move_node_ref(&nodo, node, "!nodo || nodo->Refs > 1"); }

void Camara::SetTargetNode(Nodo3D* node) {
  move_node_ref(&nodo_objetivo, node, "!nodo_objetivo || nodo_objetivo->Refs > 1");
}

void Camara::UpdateAxes() {
  rotate_euler(forward, {0, 0, 1}, angles);
  rotate_euler(up, {0, 1, 0}, angles);
  eye = position;
}

void Camara::AimAtTarget() {
  Vector3 d;
  d.Sub(target, position);
  // Pitch is positive downwards: an offset of (0, -1, 1) gives pitch pi/4 and yaw 0. A target at
  // the camera's own position gives zero angles.
  angles.Set(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)), std::atan2(d.x, d.z), 0.0f);
}

void Camara::MoveForward(float distance) {
  Vector3 step;
  step.Scale(forward, distance);
  position.AddTo(step);
}

// The right axis comes fresh from the angles, but up is the stored one, so call UpdateAxes after
// changing the angles.
void Camara::Strafe(float a, float b) {
  Vector3 right, step;
  rotate_euler(right, {1, 0, 0}, angles);
  step.Scale(right, a);
  position.AddTo(step);
  step.Scale(up, b);
  position.AddTo(step);
}

void Camara::BuildView(Matrix4& out) {
  if (kind == CAMARA_TARGET) AimAtTarget();
  UpdateAxes();
  Vector3 z, y;
  z.Normalize(forward);
  // Takes from up its part along z, which leaves y perpendicular to the view direction; y holds
  // that part for a moment.
  y.Scale(z, Vector3::Dot(z, up));
  y.Sub(up, y);
  y.Normalize(y);
  Vector3 x;
  x.Cross(y, z);
  out = {{{x.x, y.x, z.x, 0},
          {x.y, y.y, z.y, 0},
          {x.z, y.z, z.z, 0},
          {-Vector3::Dot(x, eye), -Vector3::Dot(y, eye), -Vector3::Dot(z, eye), 1}}};
}

bool Camara::BuildProjection(Matrix4& out) const {
  if (std::fabs(farClip - nearClip) < 0.01f) return false;
  const float h = fov * 0.5f;
  if (std::fabs(std::sin(h)) < 0.01f) return false;
  // Maps depth to 0..1 after the division by w = z. With near 1 and far 1000, q is about 1.001: z
  // = 1 gives 0 and z = 1000 gives 1.
  const float q = farClip / (farClip - nearClip);
  const float c = std::cos(h) / std::sin(h);
  // With both aspects at 4/3 the 16/9 cancels, so x is scaled by c and y by c * 4/3.
  out = {{{c * (16.0f / 9.0f) / (aspect2 * aspect1), 0, 0, 0}, {0, c * 4.0f / 3.0f, 0, 0}, {0, 0, q, 1}, {0, 0, -q * nearClip, 0}}};
  return true;
}

Matrix4 Camara::GetViewMatrix() {
  Matrix4 m;
  BuildView(m);
  return m;
}

Matrix4 Camara::GetProjMatrix() const {
  Matrix4 m;
  m.SetIdentity();
  BuildProjection(m);
  return m;
}

void Camara::Update(NodoR*) {
  // Without animation on channel 0 the camera keeps its own settings.
  if (!nodo || !nodo->AnimOfChannel(0)) return;
  float animatedFov = 0;
  if (nodo->AnimatedFOV(&animatedFov)) fov = animatedFov;
  position.Set(nodo->world.m[3][0], nodo->world.m[3][1], nodo->world.m[3][2]);
  UpdateAxes();
}

bool Camara::SaveObject3D(CArchIO* f, ObjFileCtx* ctx) {
  Check(nodo == ctx->Nodo);
  // The block has no field for a target node, so a camera with one cannot be saved.
  Check(!nodo_objetivo);
  const float vectors[9] = {angles.x, angles.y, angles.z, position.x, position.y, position.z, target.x, target.y, target.z};
  const float values[7] = {nearClip, farClip, nearRange, farRange, fov, aspect1, aspect2};
  f->escr_ini_bloque(kCameraBlockId);
  f->escr_int(kCameraBlockVersion);
  f->escr(vectors, sizeof vectors);
  f->escr(values, sizeof values);
  f->escr_int(kind);
  f->escr_fin_bloque(kCameraBlockId);
  return !f->error;
}

bool Camara::LoadObject3D(CArchIO* f, ObjFileCtx* ctx) {
  SetNode(ctx->Nodo);
  return ReadBlock(f);
}

bool Camara::ReadBlock(CArchIO* f) {
  int end = 0, version = 0;
  float vectors[9], values[7];
  if (!blk_begin(f, kCameraBlockId, &end) || !blk_int(f, &version)) return false;
  BLOCK_CHECK(f, version == kCameraBlockVersion, "f->lee_int() == 1");
  // Same order and counts as in SaveObject3D; a change to either side needs the other changed and
  // a new version.
  if (!blk_floats(f, vectors, 9) || !blk_floats(f, values, 7) || !blk_int(f, &kind)) return false;
  angles.Set(vectors[0], vectors[1], vectors[2]);
  position.Set(vectors[3], vectors[4], vectors[5]);
  target.Set(vectors[6], vectors[7], vectors[8]);
  nearClip = values[0];
  farClip = values[1];
  nearRange = values[2];
  farRange = values[3];
  fov = values[4];
  aspect1 = values[5];
  aspect2 = values[6];
  return blk_end(f, kCameraBlockId, end);
}
