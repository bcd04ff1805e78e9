/*
 * Drives a World by hand in 0.05 s steps and checks how timed render components change it:
 * particles are emitted, fade and can take their object with them, and decals expire. Nothing is
 * drawn, so these tests need no window or GL context.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Decal.h"
#include "engine/render/ParticleEffect.h"

using namespace engine;
using namespace engine::render;

TEST(ParticleEffectTest, BurstLivesItsLifetimeThenTheObjectRemovesItself) {
  World world;
  GameObject& o = world.CreateObject("Impact");
  ParticleSettings s;
  s.burst = 12;
  s.duration = 0.1f;
  s.lifetime = {0.2f, 0.3f};
  s.spread = 30;
  s.gravity = Vec3(0);
  auto& fx = o.AddComponent<ParticleEffect>(s);
  Handle<GameObject> handle(&o);
  world.Step(0.05f);
  ASSERT_EQ(fx.particles().size(), 12u);
  for (const Particle& p : fx.particles()) {
    // Within 30 degrees of the object's up axis.
    EXPECT_GT(glm::normalize(p.velocity).y, std::cos(glm::radians(30.5f)));
  }
  // Alpha falls linearly with age: a particle with a life of 0.25 s is at 1 - 0.05 / 0.25 = 0.8
  // after this one step.
  EXPECT_NEAR(fx.ColourOf(fx.particles()[0]).w, 1 - 0.05f / fx.particles()[0].life, 1e-4f);
  // Ten steps add 0.5 s, beyond the longest case of 0.1 s emission plus 0.3 s life. The object
  // takes fx and o with it, so from here on the handle is what may be read.
  for (int i = 0; i < 10 && handle; ++i) world.Step(0.05f);
  EXPECT_FALSE(handle) << "the effect should have removed its object";
}

TEST(ParticleEffectTest, StreamEmitsAtItsRateAndKeptEffectsStay) {
  World world;
  GameObject& o = world.CreateObject("Smoke");
  ParticleSettings s;
  s.burst = 0;
  s.rate = 100;
  s.duration = 1;
  s.lifetime = {10, 10};
  s.destroyWhenDone = false;
  auto& fx = o.AddComponent<ParticleEffect>(s);
  for (int i = 0; i < 10; ++i) world.Step(0.05f);
  // 0.5 s at 100 per second is 50; lives of 10 s mean none has died, so the size counts everything
  // emitted.
  EXPECT_NEAR(static_cast<int>(fx.particles().size()), 50, 1);
  for (int i = 0; i < 30; ++i) world.Step(0.05f);
  EXPECT_NEAR(static_cast<int>(fx.particles().size()), 100, 1);  // emission stopped at 1 s
  EXPECT_NE(world.Find("Smoke"), nullptr);
}

TEST(DecalTest, LiesOnTheSurfaceFacingOutAndExpires) {
  World world;
  // Up and down are included because a view direction parallel to the world's up axis gives a look
  // rotation no sideways direction.
  for (Vec3 n : {Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, -1), Vec3(0, -1, 0)}) {
    GameObject& d = Decal::Place(world, {1, 2, 3}, n, 0.1f, {1, 1, 1, 1}, 0.5f);
    // Forward into the surface; the picture plane (x, y) lies along it.
    EXPECT_NEAR(glm::dot(d.transform().forward(), -n), 1, 1e-4f);
    EXPECT_NEAR(glm::distance(d.transform().position(), Vec3(1, 2, 3)), 0.005f, 1e-4f);
  }
  EXPECT_EQ(world.FindComponents<Decal>().size(), 4u);
  for (int i = 0; i < 12; ++i) world.Step(0.05f);
  EXPECT_TRUE(world.FindComponents<Decal>().empty());
}
