#pragma once
#include "engine3d/M3DFixture.h"
#include "game/entities/Vehicle/EmbeddedFXVehicle.h"
#include "support/TempDir.h"
#include "vehicle/ShipFixture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Ships of the sample data (the hull "S" with its engine slots, the engine
// "E1", the pilot "Betty") in a world of their own, and small engine models
// that a test writes for itself.
class ShipLookTest : public ShipTest {
protected:
  void SetUp() override {
    ShipTest::SetUp();
    folder = std::make_unique<SampleModelsFolder>();
  }
  void TearDown() override {
    ShipTest::TearDown();
    folder.reset();
  }
  Car* SampleShip(const char* name = "Ship", const char* model = "S") {
    Car* ship = MakeShip(name);
    ship->SetModel(model, 1, 1, 1, 1);
    EXPECT_TRUE(ship->GetModel()->HasModel()) << log.All();
    return ship;
  }
  // An engine model "Models/Vehicles/Engines/<name>/<name>.m3d" of dummies
  // (name, particle type or ""), with the particle types given.
  static void WriteEngine(const std::string& name, const std::vector<std::pair<std::string, std::string>>& dummies,
                          const std::string& particleTypes) {
    const std::string folderName = "Models/Vehicles/Engines/" + name;
    std::filesystem::create_directories(folderName);
    m3d::FileSpec file;
    for (const auto& [dummy, type] : dummies) {
      m3d::NodeSpec node;
      node.name = dummy;
      if (!type.empty()) node.userProps = {"[Particles]", "Type = " + type};
      file.nodes.push_back(m3d::Node(node));
    }
    WriteWholeFile(folderName + "/" + name + ".m3d", m3d::File(file));
    WriteWholeFile(folderName + "/model_particles.ini", particleTypes);
  }
  static std::string ParticleType(const std::string& name, int slots) {
    return "[" + name + "]\nParticles = " + std::to_string(slots) + "\nBirthRate = 0\nLifeTime = 0.2\n\n";
  }

  std::unique_ptr<SampleModelsFolder> folder;
};
