/*
 * Gives each test a fresh global world and helpers that make ships and read or write their script
 * attributes. Derived fixtures that override SetUp or TearDown have to call these, as ships can
 * only be made while the world exists.
 */
#pragma once
#include "game/entities/Vehicle/Car.h"
#include "game/world/World.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

// A world of its own with a collision grid, the log captured; ships made by
// the world's factory.
class ShipTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_World = new World();
    g_World->Grid().Init(Vector3{-200000, -20000, -200000}, Vector3{200000, 20000, 200000},
                         Vector3{20000, 20000, 20000});
  }
  void TearDown() override {
    delete g_World;
    g_World = nullptr;
  }
  Car* MakeShip(const char* name, const Vector3& p = Vector3{0, 0, 0}) {
    Entity* e = g_World->CreateEntity(name, p.x, p.y, p.z, "Car");
    // Gives null when the entity could not be made or is not a Car, so the cast is never applied
    // to another type.
    return e && e->IsType("Car") ? static_cast<Car*>(e) : nullptr;
  }
  static float Float(Car* ship, const char* name) {
    // An unlikely start value makes an attribute that was not answered stand out.
    double v = -12345;
    EXPECT_TRUE(ship->GetSetFloat(name, &v, false)) << name;
    return static_cast<float>(v);
  }
  static void SetFloat(Car* ship, const char* name, double v) { EXPECT_TRUE(ship->GetSetFloat(name, &v, true)) << name; }
  static int Int(Car* ship, const char* name) {
    int v = -12345;
    EXPECT_TRUE(ship->GetSetInt(name, &v, false)) << name;
    return v;
  }
  static void SetInt(Car* ship, const char* name, int v) { EXPECT_TRUE(ship->GetSetInt(name, &v, true)) << name; }

  LogCapture log;
};
