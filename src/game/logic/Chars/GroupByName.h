#pragma once

class NamedEntityList;

// The world group of a fixed name, looked up again only when the world or
// its groups have changed since (clearing the world deletes its groups; no
// two worlds share a revision, and none has revision 0).
class GroupByName {
public:
  explicit GroupByName(const char* name) : name_(name) {}

  // Null without a world or a group of that name.
  NamedEntityList* Get();
  const char* Name() const { return name_; }

private:
  const char* name_;
  unsigned revision_ = 0;
  NamedEntityList* list_ = nullptr;
};
