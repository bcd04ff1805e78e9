#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/core/Settings.h"

using namespace engine;

TEST(Settings, DefaultsFileAndOverrides) {
  Settings s;
  EXPECT_EQ(s.GetInt("lobby.port"), 8964);
  std::string err;
  ASSERT_TRUE(s.LoadText("[lobby]\nhost = \"lobby.local\"\nport = 9000\n", "test.toml", &err)) << err;
  EXPECT_EQ(s.GetString("lobby.host"), "lobby.local");
  EXPECT_EQ(s.GetInt("lobby.port"), 9000);
  EXPECT_TRUE(s.ApplyOverride("lobby.port=9100"));
  EXPECT_EQ(s.GetInt("lobby.port"), 9100);
  EXPECT_FALSE(s.ApplyOverride("novalue"));
  EXPECT_FALSE(s.LoadText("[lobby\nport=", "bad.toml", &err));
  EXPECT_NE(err.find("bad.toml"), std::string::npos);
  EXPECT_EQ(s.GetInt("lobby.port"), 9100);  // a bad file changes nothing
}

TEST(Layers, NamesMasksAndMatrix) {
  Layers::ResetToDefaults();
  std::string err;
  ASSERT_TRUE(Layers::LoadJson(R"({"layers": {"Default": 0, "Ignore Raycast": 2, "Water": 4,
      "Players": 7, "DeadBody": 6}, "ignore": [["Players", "DeadBody"]]})", &err)) << err;
  EXPECT_EQ(Layers::Mask({"Default", "Water"}), (1u << 0) | (1u << 4));
  EXPECT_FALSE(Layers::Collide(7, 6));
  EXPECT_TRUE(Layers::Collide(7, 0));
  EXPECT_EQ(Layers::Index("Nope"), -1);
  EXPECT_FALSE(Layers::LoadJson(R"({"layers": {"X": 40}})", &err));
  Layers::ResetToDefaults();
}
