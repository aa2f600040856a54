/*
 * Forwards a handle's settings to the one CLensFlare that it allocates at construction and owns
 * until destruction.
 */
#include "game/engine3d/OlvexEngLensFlares.h"

#include "game/engine3d/fx/LensFlare.h"
#include "game/global/Check.h"

CEngLensFlare::CEngLensFlare() : lensflare(new CLensFlare) { CheckText(lensflare, "lensflare"); }

CEngLensFlare::~CEngLensFlare() {
  // Deactivated before the delete, so that the frame's flare list is not left pointing at freed
  // memory.
  lensflare->Deactivate();
  delete lensflare;
}

void CEngLensFlare::SetPos(const Vector3& p) { lensflare->SetPosition(p.x, p.y, p.z); }
void CEngLensFlare::SetScale(float scale) { lensflare->scale = scale; }
void CEngLensFlare::SetIntensity(float intensity) { lensflare->intensity = intensity; }
void CEngLensFlare::SetActive(bool on) { lensflare->SetActive(on); }
void CEngLensFlare::SetType(int type) { lensflare->type = type; }
void CEngLensFlare::SetOcclusionTime(float seconds) { lensflare->occlusionPeriod = seconds; }
void CEngLensFlare::SetDirectional(bool on) { lensflare->directional = on ? 1 : 0; }
