#pragma once

class WithLife;

// The arrow shown over a life-bearing entity (its target marker, options and
// use functions), bound to the entity at construction.
class ArrowIndicator {
public:
  explicit ArrowIndicator(WithLife* owner) : owner_(owner) {}
  ArrowIndicator(const ArrowIndicator&) = delete;
  ArrowIndicator& operator=(const ArrowIndicator&) = delete;

  void SetVisible(bool on);
  void Update();
  // Draws the arrow's model at once, when it has one shown.
  void RenderModel();

  bool GetSetInt(const char* name, int* value, bool set);
  bool GetSetFloat(const char* name, double* value, bool set);
  bool GetSetString(const char* name, const char** value, bool set);

private:
  WithLife* owner_;
};
