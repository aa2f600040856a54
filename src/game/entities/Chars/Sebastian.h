#pragma once

class cAbstractFile;

// Sebastian's flash: golden streaks rise over him for a second and a half.
void FXSebastianFlash(cAbstractFile* params);
