#pragma once

// The engine world sits above the collision and map code that tests its
// floor. While one is made, it tells them where to find the running world's
// floor and its own camera; both answer null without a running world.

class Camara;
class Suelo;

using WorldFloorSource = Suelo* (*)();
using WorldCameraSource = const Camara* (*)();

void SetRunningWorld(WorldFloorSource floor, WorldCameraSource camera);
Suelo* RunningWorldFloor();
const Camara* RunningWorldCamera();
