#pragma once
#include "game/engine3d/anim/AnimNodo.h"
#include "game/engine3d/util/Cadena.h"

class CArchIO;

// The animation set of a scene: one AnimNodo per object number of the
// animation scene's nodes, the frame range and rate, and the table that maps
// a model node's object number to the AnimNodo that drives it.
class AnimM3D {
public:
  AnimM3D() = default;
  ~AnimM3D();
  AnimM3D(const AnimM3D&) = delete;
  AnimM3D& operator=(const AnimM3D&) = delete;

  // Replaces the nodes by `nobjetos` empty ones.
  void SetNodes(int nobjetos, int numFrames, int primerFrame);
  // A zeroed object table of `length` entries, made once per set.
  unsigned char* CreateObjectTable(int length);
  AnimNodo* obtAnimNodo(int i) const;
  // Table entry i: 1 + the node that animates object number i, 0 for none.
  AnimNodo* GetNodeForObject(int objeto) const;
  const unsigned char* ObjectTable() const { return table_; }
  int ObjectTableLength() const { return tableLength_; }
  // Node i must be empty; node j moves into it and slot j is left empty.
  void SwapNodes(int i, int j);
  // Drops the empty nodes at the end of the array.
  void TrimEmpty();
  void Scale(const Vector3& s);
  int numNodos() const { return count_; }

  // The "ANI" block; writing compacts every node first. Read answers false
  // on a damaged block (logged).
  void Write(CArchIO* f);
  bool Read(CArchIO* f);

  CCadena Nombre;
  int Refs = 0;
  float fps = 25.0f;
  int primerFrame = 0;
  int numFrames = 0;
  unsigned char AnimMorph = 0;

private:
  AnimNodo** nodes_ = nullptr;
  int count_ = 0;
  unsigned char* table_ = nullptr;
  int tableLength_ = 0;
};
