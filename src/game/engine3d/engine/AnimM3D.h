#pragma once
#include "game/engine3d/engine/AnimNodo.h"
#include "game/engine3d/engine/Cadena.h"

// The animation set of a scene: one AnimNodo per animated object number,
// found through the object table, with the frame range and rate.
class AnimM3D {
public:
  AnimM3D() = default;
  ~AnimM3D();
  AnimM3D(const AnimM3D&) = delete;
  AnimM3D& operator=(const AnimM3D&) = delete;

  // Replaces the nodes by `nobjetos` empty ones.
  void SetNodes(int nobjetos, int numFrames, int primerFrame);
  // Table entry i: 1 + the node that animates object number i, 0 for none.
  void SetObjectTable(const unsigned char* table, int length);
  AnimNodo* obtAnimNodo(int i) const;
  const AnimNodo* GetNodeForObject(int objeto) const;
  void Scale(const Vector3& s);
  int numNodos() const { return count_; }

  CCadena Nombre;
  int Refs = 0;
  float fps = 25.0f;
  int primerFrame = 0;
  int numFrames = 0;
  unsigned char AnimMorph = 0;

private:
  AnimNodo* nodes_ = nullptr;
  int count_ = 0;
  unsigned char* table_ = nullptr;
  int tableLength_ = 0;
};
