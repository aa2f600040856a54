#pragma once

class cAbstractFile;

// The maintenance robot: the scripts start its welding laser on a ship with
// (robot name, ship name, work time in seconds); the laser lasts that long.
void FXMaintenanceWork(cAbstractFile* params);
