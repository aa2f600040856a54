#pragma once

class Obj;

// Starts the scripted effect of that name on an object (the object's SetFX).
void SetMiscFX(Obj* object, const char* name);
