#pragma once

class Entity;

// Makes a new entity of a type named ignoring case (Entity, CamPath, WalkChar,
// Car, Cam, FCam, Missile, item, WithLife, Obj as the kinds come to exist);
// null for a type that cannot be made.
Entity* MakeEntityOfType(const char* type, const char* name, float x, float y, float z);
