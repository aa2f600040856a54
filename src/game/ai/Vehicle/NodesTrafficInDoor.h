#pragma once
#include "game/ai/Vehicle/NodesTraffic.h"

#include <vector>

class cAIVehicle;

// What the indoor traffic asks of the map's sectors: the running map by
// default; tests put their own in.
class TrafficSectorView {
public:
  virtual ~TrafficSectorView() = default;
  // The floor sector of a position, -1 for none.
  virtual int SectorOf(const Vector3& position);
  // Whether the sector was drawn in the last frame.
  virtual bool IsVisible(int sector);
  // Whether the position may be seen from player 0's camera.
  virtual bool InCameraSectors(const Vector3& position);

  static TrafficSectorView& Current();
  // Puts a view in (null: the running map back); answers the one before.
  static TrafficSectorView* Use(TrafficSectorView* view);
};

// The tracks of an indoor level. It builds no grid: it files the track
// points by floor sector for every track type, and once per rendered frame
// moves waiting traffic ships onto tracks in the sectors that have just
// come into view, so that traffic shows up where the player looks. Ships
// register themselves when they enter indoor traffic and leave the
// registry when they go.
class cNodesTrafficInDoor : public cNodesTraffic {
public:
  static constexpr int kMaxHeavyShips = 100;
  static constexpr int kMaxMediumShips = 250;
  static constexpr int kMaxLightShips = 500;
  static constexpr int kMaxSectorsPerType = 40;
  static constexpr int kMaxTracksPerSector = 100;
  static constexpr int kMaxNewlyVisible = 20;

  // One (track type, sector) pair: the track points in the sector and the
  // tracks they belong to, each once.
  struct SectorTraffic {
    int sector = -1;
    std::vector<TrackPointRef> points;
    std::vector<int> tracks;
    bool visible = false;
  };

  cNodesTrafficInDoor();
  ~cNodesTrafficInDoor() override;

  void InitTraffic() override;
  void BuildTrackGrid() override {}

  // The frame's work: the sectors newly in view get waiting ships.
  virtual void PerFrameInDoor();
  // Appends the agent to the registry of its ship's class; answers the new
  // count (the old one when the registry is full or the agent is in it).
  virtual int RegisterTrafficShip(cAIVehicle* agent);
  virtual void UnregisterTrafficShip(cAIVehicle* agent);
  virtual bool IsTrackInVisibleSector(int track, int type) const;
  // A point on a track just before it enters the camera's sectors, among
  // the visible sectors of the track types the agent's ship flies.
  virtual bool PickReposPoint(cAIVehicle* agent, int& outType, Vector3& out, int& outTrack, int& outPoint);
  virtual void IniInfoSectorNodes();
  // The index before the track's first point in the camera's sectors; 0
  // when its first point is, or none is.
  virtual int LastHiddenPoint(int track) const;

  const std::vector<SectorTraffic>& SectorsOfType(int type) const { return sectors[type]; }
  // Ships registered of a class (the ship's traffic weight).
  int RegisteredCount(int weight) const { return int(registry[weight].size()); }
  int NewlyVisibleCount(int type) const { return newly[type].count; }

private:
  struct NewlyVisible {
    int index[kMaxNewlyVisible];
    int count = 0;
    int points = 0;
  };
  struct Group {
    int type;
    bool update;
  };
  static int RegistryLimit(int weight);
  void UpdateNewlyVisible(int type);
  void ReposIntoNewlyVisible(int weight, const Group* groups, int numGroups);
  bool PickFromVisibleSectors(int& outType, Vector3& out, int& outTrack, int& outPoint, const int* types,
                              int numTypes);
  // A random track of the sector whose density class takes one more ship
  // (the last one tried when none does); `skipLoops` leaves looping tracks
  // out, then -1 answers that none fits.
  int ChooseTrack(const SectorTraffic& record, bool skipLoops) const;

  std::vector<SectorTraffic> sectors[TrafficTrack::kTypes];
  std::vector<cAIVehicle*> registry[3];
  NewlyVisible newly[TrafficTrack::kTypes];
};

// The level's indoor traffic, or null.
inline cNodesTrafficInDoor* TheNodesTrafficInDoor() { return dynamic_cast<cNodesTrafficInDoor*>(NodesTrafficInDoor); }
