#pragma once
#include "game/ai/AIEntityGroup.h"
#include "game/entities/Entity.h"

#include <memory>
#include <string>
#include <vector>

class WalkChar;

// The walking characters' group of an indoor level: the state-change gate
// of its base and the reposition points, the map's "DM_NPC_Repos_<class>..."
// dummies grouped by character class. A point is held by at most one
// character (its link's target); a character's destruction frees it.
class cAICharGroup : public cAIEntityGroup {
public:
  struct ReposPoint {
    Vector3 position;
    std::unique_ptr<EntityLink> holder;
  };
  struct ReposClass {
    std::string name;
    std::vector<ReposPoint> points;
  };

  cAICharGroup();
  ~cAICharGroup() override;

  // A point of the character's class for it to reappear at, preferably in
  // front of the camera but out of its sight; `strict` refuses the points
  // behind the camera nearer than `minDist` and any fallback. The point it
  // held before becomes free.
  virtual bool GetReposPoint(Vector3& out, WalkChar* character, float minDist, float maxDist, bool strict);
  // The free point of the class nearest the current player's camera, held
  // by `character` when one is given.
  virtual bool GetNearestReposPoint(const char* className, Vector3& out, WalkChar* character);
  virtual void ReleaseReposPoint(ReposPoint* point);
  int GetNumReposClasses() const { return int(classes.size()); }
  const std::vector<ReposClass>& GetReposClasses() const { return classes; }

private:
  void IniCharGroup();
  ReposClass* FindClass(const char* name);
  void Hold(ReposPoint& point, WalkChar* character);

  std::vector<ReposClass> classes;
};

// The level's character group, or null outdoors and before the AI is set up.
inline cAICharGroup* TheCharGroup() { return dynamic_cast<cAICharGroup*>(CharGroup); }
