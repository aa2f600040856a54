#pragma once

// The engine's list of screen quads drawn once per frame inside the scene
// target, after the 3D passes and before the full-screen effects (so they
// pass through those effects with the scene), in list order. Neighbours of
// one still material go to the device as one draw.

#include "game/engine3d/render/Grafico2D.h"

class ListaGrf2D {
public:
  ListaGrf2D() = default;
  ~ListaGrf2D();
  ListaGrf2D(const ListaGrf2D&) = delete;
  ListaGrf2D& operator=(const ListaGrf2D&) = delete;

  // Adds a graphic at the end; the list owns it from now on.
  void Append(Grafico2D* graphic);
  // Unlinks the graphic, leaving it alive (engine checks when it is null or
  // not in the list).
  void Remove(Grafico2D* graphic);
  // Removes and deletes the graphic (a null graphic is only removed).
  void Delete(Grafico2D* graphic);
  void DeleteAll();
  void Render();
  bool Empty() const { return first_ == nullptr; }

private:
  struct Node {
    Node* next;
    Grafico2D* graphic;
  };
  Node* first_ = nullptr;
  Node* last_ = nullptr;
  Grafico2DBatch batch_;
};
