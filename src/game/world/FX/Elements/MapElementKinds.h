#pragma once
#include "game/global/Maths3D.h"

class MapElement;
class MapElements;

// The effect kinds of map elements, made by their kind word.
MapElement* NewLensFlareElement(const Vector3& position, const Vector3& angles);
MapElement* NewLightningElement(const char* kind, const Vector3& position, const Vector3& angles);
MapElement* NewFireDropElement(const char* kind, const Vector3& position, const Vector3& angles);

// Families of elements that read their own dummies after the main pass;
// each adds what it makes to the list.
void CreateMentalControllerElements(MapElements& list);
void CreateOrbitElements(MapElements& list);
void CreateABElements(MapElements& list);
