#pragma once

// The game logic the world embeds: the police alarm, the money counter and
// the manager of the group logics.
class cAlarmStatus {
public:
  void Update(float step);
  // The alarm is on from level 1 until it falls back to 0; the music switch
  // and the voice lines read it.
  void SetLevel(float level) {
    if (level >= 1) on_ = true;
    else if (level <= 0) on_ = false;
  }
  bool IsOn() const { return on_; }

private:
  bool on_ = false;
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
