#pragma once

// The level's path graphs, traffic tracks, A* searchers and AI group
// managers: made by the level scripts, deleted when the level unloads.
class AIOwnedObject {
public:
  virtual ~AIOwnedObject() = default;
};

extern AIOwnedObject* NodesWorld;
extern AIOwnedObject* NodesWorld2D;
extern AIOwnedObject* NodesTraffic;
extern AIOwnedObject* NodesTrafficInDoor;
extern AIOwnedObject* AStar;
extern AIOwnedObject* AStar2D;
extern AIOwnedObject* VehicleGroup;
extern AIOwnedObject* CharGroup;
