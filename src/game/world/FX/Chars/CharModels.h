#pragma once

class Obj;
struct PoolObject;

// What the effects that ride a character's model share.

// Whether the entity is given and its model loaded; otherwise the setter
// named logs that it refuses it.
bool ModelledOrLogged(Obj* entity, const char* setter);
// The pooled model takes the entity model's position and angles.
void FollowModel(PoolObject* object, Obj* entity);
