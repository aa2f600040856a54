// A ship in a network game: the record it sends and reads, and the three
// ways it moves there. A client's own ship flies its flight model and takes
// the server's corrections; another player's ship on a client follows the
// received state; on the server a client's ship follows its client's
// reports, with dead reckoning between them.
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/VehicleNetState.h"
#include "game/global/AppState.h"
#include "game/global/Log.h"
#include "game/world/NetSession.h"
#include "game/world/World.h"

namespace {

// A client's ship dead-reckoned on the server stops this long after its
// last report, and its age stays here afterwards.
constexpr float kReportsLost = -10000;
// A resolved move that leaves the ship where it was gives way to a jump
// longer than this.
constexpr float kJumpDistanceSq = 20000.0f * 20000.0f;
constexpr int kCatchUpFrames = 10;
// The square of 10000, because WriteNetData gets a squared distance.
constexpr float kWideRangeSq = 1e8f;

bool IsServer() { return (AppNetFlags() & kNetServer) != 0; }

} // namespace

bool Car::IsNetShip() const { return IsNetEntity(GetName()); }

bool Car::IsStopped() const {
  const VehicleNetState* received = GetVehicleNetState();
  // A replicated ship takes the answer from the received flags rather than from the local
  // StopTimer.
  if (received && IsNetShip()) return (received->vehicleFlags & VehicleNetState::kStopped) != 0;
  return StopTimer <= 0;
}

VehicleNetState* Car::GetVehicleNetState() const { return static_cast<VehicleNetState*>(netState); }

// Creates the ship's second record on first use. netState holds what was received, while
// userNetState_ carries force and correction marks; on a server, having both makes MoveForRole
// follow the client's reports. DropNetState frees it, so pointers returned here end with it.
VehicleNetState* Car::GetNetState() {
  if (!userNetState_) userNetState_ = std::make_unique<VehicleNetState>(this);
  return userNetState_.get();
}

void Car::DropNetState() { userNetState_.reset(); }

void Car::SetForceVel(bool on) {
  if (IsServer() && userNetState_) userNetState_->forceVelMark = on ? VehicleNetState::kForceWrites : 0;
}

void Car::SetForceAll(bool on) {
  if (IsServer() && userNetState_) userNetState_->forceAllMark = on ? VehicleNetState::kForceWrites : 0;
}

// OnCollide calls this after storing the bounced velocities. A ship without a userNetState_ gets
// its earlier velocity back, since its motion comes from received records; one that has it keeps
// the bounce and marks a correction. A server instead forces both velocities on the clients.
void Car::NoteNetContact(Car& other, const Vector3& ownBefore, const Vector3& otherBefore) {
  if (IsNetShip()) {
    for (Car* ship : {this, &other}) {
      if (ship->userNetState_) ship->userNetState_->correctionMark = VehicleNetState::kCorrectionWrites;
      else ship->velocity = ship == this ? ownBefore : otherBefore;
    }
  }
  if (IsServer()) {
    SetForceVel(true);
    other.SetForceVel(true);
  }
}

void Car::WriteNetData(float distanceSq, cAbstractFile* stream, int flag) {
  VehicleNetState* state = userNetState_ ? userNetState_.get() : GetVehicleNetState();
  if (!state) return;
  int flags = 0x7E;
  if (distanceSq < kWideRangeSq) flags |= ObjNetState::kWide;
  // A squared distance of exactly 0 on the server is what marks the record with the owner bit.
  if (IsServer() && distanceSq == 0) flags |= ObjNetState::kOwnerBit;
  state->Write(flags, this, stream, flag != 0);
}

void Car::ReadNetData(cAbstractFile* stream, int) {
  VehicleNetState* state = GetVehicleNetState();
  if (state && !state->Read(stream))
    LogError("ERROR : network record of '%s' refused: %s\n", GetName(), state->RefusalReason());
}

void Car::GetCamView(Vector3& p, Vector3& a) {
  const VehicleNetState* received = GetVehicleNetState();
  // On a server, the view of a client's ship is built from the last report, not from the pose the
  // server computed.
  if (!IsServer() || !userNetState_ || !received) {
    WithLife::GetCamView(p, a);
    return;
  }
  a.Set(-received->angles.x, received->angles.y + kPi, 0);
  Vector3 offset = viewOffset;
  offset.y += received->cameraHeight;
  rotate_euler(offset, offset, a);
  p.Add(received->position, offset);
}

// A replicated ship without a local user, and a client's ship on the server, take their controls
// from the received flags before they move. A ship outside the network roles simply flies its own
// model.
void Car::MoveForRole(float dt) {
  VehicleNetState* r = GetVehicleNetState();
  const bool netShip = IsNetShip() && r;
  const bool user = UsrControl >= 0 && UsrControl < World::kPlayers;
  const bool served = IsServer() && userNetState_ && r;
  if ((netShip && !user) || served) {
    control_.ReadNetFlags(r->vehicleFlags);
    // The boost happened on the other side: the wait is over here, yet the record says boost is
    // not ready. The extra 0.1 keeps a slightly late record from starting the same boost twice.
    if (BoostWait == 0 && !(r->vehicleFlags & VehicleNetState::kBoostReady)) {
      StartBoost();
      BoostWait = BoostTime + 0.1f;
    }
  }
  if (netShip) {
    if (user) MoveNetUser(dt);
    else MoveNetRemote(dt);
  } else if (served) {
    MoveNetServer(dt);
  } else {
    Move(dt);
  }
}

void Car::MoveNetUser(float dt) {
  // The ship flies first, so that a forced state replaces the predicted one. Each mark is cleared
  // as it is used, and a full correction includes the velocity one.
  Move(dt);
  VehicleNetState& r = *GetVehicleNetState();
  if (r.forceAllMark) {
    r.forceAllMark = r.forceVelMark = 0;
    if (userNetState_) userNetState_->correctionMark = 0;
    velocity = r.velocity;
    position = r.position;
    angles.x = r.angles.x;
    angles.y = r.angles.y;
    if (followCam) followCam->SetCatchUp(kCatchUpFrames);
  } else if (r.forceVelMark) {
    r.forceVelMark = 0;
    if (userNetState_) userNetState_->correctionMark = 0;
    velocity = r.velocity;
  }
}

void Car::MoveNetRemote(float dt) {
  VehicleNetState& r = *GetVehicleNetState();
  // A fresh packet is applied without a collision check; in the steps between packets the applied
  // motion is resolved from the saved position.
  if (r.applyTimer == ObjNetState::kFreshPacket) {
    r.Apply(this, dt, true);
    return;
  }
  const Vector3 saved = position;
  r.Apply(this, dt, true);
  // The record brought no roll rate, so an old one must not go on turning the ship.
  if (!(r.lastFlags & ObjNetState::kAngVelZ)) angVel.z = 0;
  ResolveMove(saved, dt);
}

void Car::MoveNetServer(float dt) {
  VehicleNetState& r = *GetVehicleNetState();
  VehicleNetState& u = *userNetState_;
  const Vector3 saved = position;
  if (r.applyTimer == ObjNetState::kFreshPacket) {
    // A reported position that touches another ship is refused: the mark forces the server's whole
    // state on the client.
    if (g_World && g_World->TestSphere(this, CMASK_VEHICLE, r.position, sphere_.GetRadius(), nullptr, true, nullptr))
      u.forceAllMark = VehicleNetState::kForceWrites;
    if (u.forceAllMark == 0) {
      // While a forced velocity is pending, the client's own velocity is masked out of its report,
      // or it would undo the forced one.
      if (u.forceVelMark) r.lastFlags &= ~ObjNetState::kVelocity;
      r.Apply(this, dt, true);
      cannon_.Update(*this, dt);
    } else {
      // The report is skipped while a full correction is pending, but its age runs on, so the next
      // step no longer sees it as fresh.
      r.applyTimer -= dt;
    }
  } else {
    Vector3 d;
    position.AddTo(d.Scale(velocity, dt));
    if (r.applyTimer > 0) {
      r.applyTimer -= dt;
      // Reports stopped coming: the ship is halted once, and the large negative age keeps this
      // branch from running again.
      if (r.applyTimer <= 0) {
        r.applyTimer = kReportsLost;
        velocity = angVel = Vector3{0, 0, 0};
      }
    } else {
      // With reports lost, speed gained later, from a collision for example, dies away by
      // friction.
      velocity.Sub(velocity, d.Scale(velocity, Fric * dt));
    }
  }
  if (Vector3::Equal(position, saved)) return;
  const Vector3 before = position;
  ResolveMove(saved, dt);
  Vector3 d;
  // A blocked move normally leaves the ship where it was. A report 25000 away is accepted all the
  // same, without collision, so that the ship is not stuck behind an obstacle; one 5000 away is
  // not.
  if (Vector3::Equal(position, saved) && d.Sub(before, saved).LengthSq() > kJumpDistanceSq) position = before;
}
