/*
 * Sends four different lines three times over through two worlds and checks that a world lets each
 * text through once: twelve calls leave four lines. Only the explicit warning reaches warning
 * level, so the unavailable notices rank below it.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;
using engine::World;

TEST(LogOnce, EachLineOncePerWorldAtItsLevel) {
  LogCapture log;
  log.Silence();
  World a, b;
  for (int i = 0; i < 3; ++i) {
    Log::NotAvailable(a, "Bots");
    Log::NotAvailable(a, "Vehicles");
    Log::NotAvailable(b, "Bots");
    Log::Once(b, LogLevel::Warning, "disk nearly full");
  }
  EXPECT_EQ(log.Count("Bots: not available yet"), 2);  // once in each world
  EXPECT_EQ(log.Count("Vehicles: not available yet"), 1);
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "disk nearly full"));
  EXPECT_EQ(log.lines().size(), 4u);
}
