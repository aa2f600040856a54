#pragma once

class CArchINI;

// The engine's particle definitions, filled when a level starts: the level's
// "particles.ini" with the shared "bmp/particles.ini" appended, so that a
// type defined in both is the level's.
CArchINI* particle_definitions();
// Appends the file `name` (combined with the folder of `path`; without a
// name, `path` itself) to the definitions and logs it; a null path clears
// them.
void OpenParticlesIni(const char* path, const char* name);
