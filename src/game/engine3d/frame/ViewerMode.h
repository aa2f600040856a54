#pragma once

// The viewer mode: a free camera flown with the ship controls, and keys that
// switch the engine's debug views, for looking at a level or a model.

class CEngCamera;

// Whether the application's GVar Viewer asks for the viewer mode.
bool ViewerModeOn();
// The ship controls the viewer reads this frame (player 1): values 0 to 1,
// and whether each switch was pressed this frame.
struct ViewerInput {
  float up = 0, down = 0, left = 0, right = 0, fire = 0, boost = 0, bockStrafe = 0;
  bool scorer = false, nextWeapon = false, prevWeapon = false;
  bool laser = false, vulcan = false, devastator = false, tesla = false, atpc = false, swarm = false;
};

// The viewer's camera, made from the world's camera at every level start.
extern CEngCamera* gViewerCamera;
void CreateViewerCamera();
void DestroyViewerCamera();

// Once a frame while the GVar Viewer is on.
void ViewerKeys();
// Saves the camera's angles, position and target to "camera.set", or reads
// them back from it.
void SaveRestoreViewerCamera(CEngCamera* camera, bool save);
// The velocity factor that NextWeapon doubles and PrevWeapon halves.
float ViewerVelocityFactor();
