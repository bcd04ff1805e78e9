/*
 * Gives each test a fresh world with physics in it, plus helpers that place a box and advance
 * time.
 */
#pragma once
// A world with physics and helpers to place simple objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

namespace physics_test {

struct PhysicsFixture : ::testing::Test {
  engine::World world;
  // Created inside world, so world has to be declared first.
  engine::PhysicsWorld& physics = world.Emplace<engine::PhysicsWorld>(world);

  ~PhysicsFixture() override { engine::Layers::ResetToDefaults(); }

  // The box is centred on pos and gets no rigid body of its own.
  engine::GameObject& Box(const std::string& name, const engine::Vec3& pos, const engine::Vec3& size,
                          const char* layer = "Default") {
    auto& o = world.CreateObject(name);
    o.transform().SetPosition(pos);
    o.SetLayer(engine::Layers::Index(layer));
    o.AddComponent<engine::BoxCollider>().size = size;
    return o;
  }
  void Run(float seconds) {
    // Rounds up to whole steps: 0.05 s gives 3. The sum of floats is rounded, so long runs can be
    // a step off.
    for (float t = 0; t < seconds; t += 0.02f) world.Step(0.02f);
  }
};

}  // namespace physics_test
