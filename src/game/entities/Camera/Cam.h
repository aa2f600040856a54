#pragma once
#include "game/engine3d/world/EngCamera.h"
#include "game/entities/Entity.h"

// The entity that carries one engine camera. The world keeps, per player,
// the name of the camera that is that player's view; a camera stands where
// it is put or rides a node of another object's model.
class Cam : public Entity {
public:
  static constexpr int kLinkNameSize = 128;

  Cam(const char* name, float x, float y, float z);
  ~Cam() override;

  const char* GetType() const override { return "Cam"; }
  bool IsType(const char* type) const override;
  bool GetSetInt(const char* name, int* value, bool set) override;
  bool GetSetFloat(const char* name, double* value, bool set) override;
  bool GetSetString(const char* name, const char** value, bool set) override;
  bool GetSetVector(const char* name, double* x, double* y, double* z, bool set) override;

  virtual void GetCamPos(Vector3& out) const { out = camera.position; }
  virtual void SetCamPos(const Vector3& p) { camera.position = p; }
  // Hooks of the cameras that follow an object; a bare camera does nothing.
  virtual void Follow(float fraction) {}
  virtual void Turn(float step) {}
  virtual void Quake(float step) {}
  // Rides the camera node of the named object's model; false (and the
  // camera free) for an empty name or one that names no such object.
  virtual bool SetEntityLink(const char* entityName);

  // Stores the position as the player's camera position when this camera is
  // the player's view.
  void SetPlayerCamPos(int player, const Vector3& p);
  CEngCamera& EngineCamera() { return camera; }
  const char* GetEntityLink() const { return entityLink; }
  // The object whose model the camera rides, or null.
  Entity* GetRidden() const { return ridden.Get(); }

  // The player 0..3 whose view this camera is, -1 for nobody's.
  int UsrControl = -1;

protected:
  // Reads or writes an attribute stored in `scale` times smaller units; a
  // script's NaN or infinity is refused with a logged error.
  void AccessFloat(const char* attr, float& field, double* value, bool set, double scale) const;
  void AccessVector(const char* attr, Vector3& field, double* x, double* y, double* z, bool set, double scale) const;

  CEngCamera camera;
  char entityLink[kLinkNameSize] = "";

private:
  // Leaves the ridden object, which counts its riders.
  void GetOff();

  EntityLink ridden{this};
};
