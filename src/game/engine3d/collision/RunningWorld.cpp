/*
 * Keeps two callbacks and runs them at each request, so setting both to null makes both getters
 * answer null.
 */
#include "game/engine3d/collision/RunningWorld.h"

namespace {
WorldFloorSource g_floor = nullptr;
WorldCameraSource g_camera = nullptr;
}  // namespace

void SetRunningWorld(WorldFloorSource floor, WorldCameraSource camera) {
  g_floor = floor;
  g_camera = camera;
}

Suelo* RunningWorldFloor() { return g_floor ? g_floor() : nullptr; }

const Camara* RunningWorldCamera() { return g_camera ? g_camera() : nullptr; }
