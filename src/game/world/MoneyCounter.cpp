/*
 * Rolls a row of digit characters towards the money, one digit per text step, and calls a script
 * function once the money reaches a set value. Update paces the steps with a countdown, UpdateText
 * changes the digits, and GetText returns a pointer into them, so its text changes with later
 * steps.
 */
#include "game/world/MoneyCounter.h"

#include <cstring>

GVarFloat gvStrMoneyUpdate("StrMoneyUpdate", 0, 0.1f, "Time to update the Money Scorer");
GVarCallback gvOnMoneyReachCallback("OnMoneyReachCallback", 0, "",
                                    "Function to be called when money reach 'OnMoneyReachValue'");
GVarInt gvOnMoneyReachValue("OnMoneyReachValue", 0, 0, "if money reach these vaule, the call OnMoneyReachCallback");

cMoneyCounter::cMoneyCounter() {
  Reset();
  gvOnMoneyReachCallback.value.SetFunc("");
}

void cMoneyCounter::Reset() {
  std::memset(digits_, '0', kDigits);
  digits_[kDigits] = 0;
  significant_ = 1;
  timer_ = 0;
  settled_ = false;
  shownValue_ = 0;
  money = 0;
}

void cMoneyCounter::Update(float step) {
  timer_ -= step;
  if (money < 0) money = 0;
  if (timer_ >= 0) return;
  UpdateText();
  // Adding to the timer instead of setting it carries the overrun into the next interval.
  timer_ += gvStrMoneyUpdate.value;
  cPy_Function& callback = gvOnMoneyReachCallback.value;
  if (callback.IsSet() && money >= gvOnMoneyReachValue.value) callback.Execute(true);
}

void cMoneyCounter::UpdateText() {
  const unsigned value = money < 0 ? 0u : static_cast<unsigned>(money);
  if (settled_ && value == shownValue_) return;
  significant_ = 0;
  bool written = false;
  unsigned rest = value;
  for (int position = 1; position < kDigits; ++position, rest /= 10) {
    char& shown = digits_[kDigits - position];
    const char wanted = static_cast<char>('0' + rest % 10);
    // From 199 to 205 the steps show 195, 105 and 205; a fourth finds no difference and settles
    // the counter.
    if (!written && shown != wanted) {
      shown = wanted;
      written = true;
    }
    // Positions count up from the units, so the last non-zero digit met is the highest.
    if (shown > '0') significant_ = static_cast<unsigned char>(position);
  }
  settled_ = !written;
  shownValue_ = value;
}

const char* cMoneyCounter::GetText() const { return significant_ ? digits_ + kDigits - significant_ : "0"; }
