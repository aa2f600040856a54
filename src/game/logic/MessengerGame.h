#pragma once

class World;

// The messengers' data-pack game, until it is built: the group "Messenger",
// whose members get their logic like the other generic characters and are
// updated with them.
class cMessengerGame {
public:
  void Bind(World& world);
  void Update(float step);
};
