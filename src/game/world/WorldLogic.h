#pragma once
#include "game/global/Hook.h"

class World;

// The game logic of a level as the world holds it: made with the world by the
// factory the logic registers when the program starts, bound once the level's
// script has made its entities and stepped each frame after the alarm and
// the money. The world reaches the logic's own face through World::Logic().
class WorldLogic {
public:
  virtual ~WorldLogic() = default;
  virtual void BindGroupLogics(World& world) = 0;
  virtual void Update(float dt) = 0;
};
extern Hook<WorldLogic*()> MakeWorldLogic;

// What else the world steps each frame that lives above it, registered the
// same way: the sounds of the level (positional ambience, voice lines and the
// music's choice) and the timers of the AI groups.
extern Hook<void(float step)> StepWorldSounds;
extern Hook<void(float step)> StepAIGroupTimers;
