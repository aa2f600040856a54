#pragma once

class Entity;

// Makes a new entity of a type named ignoring case (Entity, CamPath, WalkChar,
// Car, Cam, FCam, Missile, item, WithLife, Obj); null for a type that cannot
// be made.
Entity* MakeEntityOfType(const char* type, const char* name, float x, float y, float z);

// An entity kind files itself with the factory when the program starts, by an
// `EntityType` object in the kind's own source.
class EntityType {
public:
  using Make = Entity* (*)(const char* name, float x, float y, float z);
  EntityType(const char* type, Make make);
};

template <class T>
Entity* MakeEntity(const char* name, float x, float y, float z) {
  return new T(name, x, y, z);
}
