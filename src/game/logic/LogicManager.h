#pragma once

// The game logic the world embeds: the police alarm, the money counter and
// the manager of the group logics.
class cAlarmStatus {
public:
  void Update(float step);
};

class cMoneyCounter {
public:
  void Update(float step);
};

class cLogicManager {
public:
  void Update(float step);
  // Sets the local-logic creator and the death and damage handlers of the
  // named entity lists its group logics use.
  void BindGroupLogics();
};
