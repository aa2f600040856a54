#pragma once

class Entity;
class WalkChar;

// Robbery between characters and the player's money.

// Whether the victim has money to take: the world's money for the first
// user's character, its own Money for any other walking character.
bool CanBeRobbed(Entity* robber, Entity* victim);
// The banker's auto-selected entity when it can be robbed, else null.
Entity* BankerGetStealTarget(WalkChar* banker);
// Moves money from the victim to the robber; `statistic` (or null) counts
// what the player takes. A character robbing robs its logic's target
// instead of `victim`. True when money moved.
bool StealMoney(WalkChar* robber, Entity* victim, int amount, const char* statistic, float fraction);
