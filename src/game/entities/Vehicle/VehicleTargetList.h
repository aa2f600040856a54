#pragma once
#include <memory>

class Car;

// The cycling list of up to 16 hostile targets, nearest first, kept only
// while a user flies the ship; and the ship's current target name.
class VehicleTargetList {
public:
  static constexpr int kMaxTargets = 16;
  static constexpr int kNameSize = 128;

  explicit VehicleTargetList(Car* owner) : owner_(owner) {}
  void SetUser(int index);
  void Cycle(bool forward);
  void SelectAimed();
  void Update(float dt);
  bool IsStale() const;
  void Regenerate();
  bool IsBlocked() const;
  bool HasList() const { return list_ != nullptr; }
  int Count() const { return list_ ? list_->count : 0; }
  const char* Entry(int i) const { return list_ && i >= 0 && i < list_->count ? list_->names[i] : ""; }
  const char* GetTarget() const { return target_; }
  void SetTarget(const char* name);

private:
  struct CycleList {
    int count = 0;
    float selectionTimer = 0;
    char names[kMaxTargets][kNameSize] = {};
    float buildTime = 0;
    int current = 0;
  };
  void Insert(const char* name, float distanceSq, float* distances);

  Car* owner_;
  std::unique_ptr<CycleList> list_;
  char target_[kNameSize] = "";
};
