#pragma once

class GVar;

// A setting that another part of the game registers, read by name where the
// reader's library cannot link its owner. Every GVar is registered before
// the game runs, so the look-up is made once; without a GVar of that name
// and kind it reads as the fallback.
class ForeignGVar {
public:
  explicit ForeignGVar(const char* name);
  // An int setting.
  int Int(int fallback) const;
  // A float or int setting.
  float Number(float fallback) const;
  // A text setting.
  const char* Text(const char* fallback) const;

private:
  const GVar* var_;
};
