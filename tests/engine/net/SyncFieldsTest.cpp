#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "engine/core/World.h"
#include "engine/net/SignatureHash.h"
#include "tests/support/NetFixture.h"

using namespace engine;
using namespace engine::net;
using netfixture::FixturePlayer;
using netfixture::FixtureSoldier;

namespace {
std::vector<std::uint8_t> Bytes(const NetWriter& w) { return w.bytes(); }
void Append(std::vector<std::uint8_t>& out, const void* p, std::size_t n) {
  const auto* b = static_cast<const std::uint8_t*>(p);
  out.insert(out.end(), b, b + n);
}
}  // namespace

// Only health (bit 7, soldier part) and newClass (bit 26, player part) changed.
TEST(SyncFields, DeltaCarriesMaskThenOnlyTheChangedFieldsPerClassLevel) {
  World world;
  auto& p = world.CreateObject("p").AddComponent<FixturePlayer>();
  p.health = 40.0;
  p.newClass = 2;
  p.health = 40.0;  // the same value again marks nothing new
  const std::uint64_t mask = (1ull << 7) | (1ull << 26);
  ASSERT_EQ(p.dirtyMask(), mask);

  NetWriter w;
  p.WriteDelta(w);
  std::vector<std::uint8_t> expected;
  const double health = 40.0;
  const std::int32_t newClass = 2;
  // Each level's own bits as a varint: bit 7 of the soldier's, bit 0 of the player's.
  expected.push_back(0x80);
  expected.push_back(0x01);
  Append(expected, &health, 8);  // little-endian on this machine, as on the wire
  expected.push_back(0x01);
  Append(expected, &newClass, 4);
  EXPECT_EQ(Bytes(w), expected);

  // A receiver applies exactly those two fields.
  World other;
  auto& copy = other.CreateObject("c").AddComponent<FixturePlayer>();
  copy.kills = 9;
  NetReader r(w.bytes());
  ASSERT_TRUE(copy.ReadDelta(r));
  EXPECT_EQ(copy.health.get(), 40.0);
  EXPECT_EQ(copy.newClass.get(), 2);
  EXPECT_EQ(copy.kills.get(), 9);
}

TEST(SyncFields, SettingTheCurrentValueMarksNothing) {
  World world;
  auto& p = world.CreateObject("p").AddComponent<FixturePlayer>();
  p.health = 100.0;  // the initial value
  p.newClass = -1;
  p.playerName = "";
  p.currentTank = nullptr;
  EXPECT_EQ(p.dirtyMask(), 0u);
  p.kills += 0;
  EXPECT_EQ(p.dirtyMask(), 0u);
  p.kills += 1;
  EXPECT_EQ(p.dirtyMask(), 1ull << 8);
}

// A countdown is sent when it is set and when it runs out, not at every step.
TEST(SyncFields, ACountdownIsSentWhenSetAndWhenItRunsOut) {
  World world;
  auto& p = world.CreateObject("p").AddComponent<FixturePlayer>();
  const std::uint64_t bit = 1ull << 10;
  p.immunityTimer = 0.05f;
  EXPECT_EQ(p.dirtyMask(), bit);
  p.ClearDirty();
  p.immunityTimer.CountDown(0.02f);
  p.immunityTimer.CountDown(0.02f);
  EXPECT_EQ(p.dirtyMask(), 0u);
  EXPECT_NEAR(p.immunityTimer, 0.01f, 1e-6);
  p.immunityTimer.CountDown(0.02f);
  EXPECT_EQ(p.dirtyMask(), bit);
  EXPECT_LE(p.immunityTimer, 0.0f);
  p.ClearDirty();
  p.immunityTimer.CountDown(0.02f);  // a spent timer stays where it stopped
  EXPECT_EQ(p.dirtyMask(), 0u);
}

TEST(SyncFields, FullStateIsEveryFieldInBitOrderWithoutMask) {
  World world;
  auto& p = world.CreateObject("p").AddComponent<FixturePlayer>();
  p.FillTypical();
  p.newGun = "mp5";
  NetWriter w;
  p.WriteFullState(w);
  // 6 bools, 4 float32, 1 float64, 14 int32, 1 reference, 5 texts (a
  // one-byte length each, then the bytes).
  const std::size_t texts = p.playerName->size() + p.currentGunId->size() + p.primaryGun->size() +
                            p.secondaryGun->size() + p.newGun->size() + 5;
  EXPECT_EQ(w.size(), 6u + 16u + 8u + 14u * 4u + 4u + texts);
  EXPECT_EQ(w.bytes()[0], 1);  // running, the first field

  World other;
  auto& copy = other.CreateObject("c").AddComponent<FixturePlayer>();
  NetReader r(w.bytes());
  ASSERT_TRUE(copy.ReadFullState(r));
  EXPECT_EQ(copy.playerName.get(), p.playerName.get());
  EXPECT_EQ(copy.newGun.get(), "mp5");
  EXPECT_EQ(copy.team.get(), 1);
  EXPECT_EQ(copy.health.get(), 87.5);
}

TEST(SyncFields, MalformedDeltaChangesNothing) {
  World world;
  auto& p = world.CreateObject("p").AddComponent<FixturePlayer>();
  p.health = 5.0;
  p.newClass = 3;
  NetWriter good;
  p.WriteDelta(good);
  const std::vector<std::uint8_t> g = good.bytes();
  // The player level has 5 fields: its bit 5 names none.
  auto unknownBit = g;
  unknownBit[2 + 8] |= 0x20;
  // The soldier level's mask does not end (a varint longer than 64 bits).
  std::vector<std::uint8_t> endless(11, 0xFF);
  const std::vector<std::vector<std::uint8_t>> bad = {
      {g.begin(), g.end() - 1}, unknownBit, endless, [&] {
        auto v = g;
        v.push_back(0);
        return v;
      }()};
  for (const auto& bytes : bad) {
    World other;
    auto& copy = other.CreateObject("c").AddComponent<FixturePlayer>();
    NetReader r(bytes);
    EXPECT_FALSE(copy.ReadDelta(r));
    EXPECT_EQ(copy.health.get(), 100.0);
    EXPECT_EQ(copy.newClass.get(), -1);
  }
}

namespace {
struct WrongBit : NetworkBehaviour {
  SyncVar<int> a{this, Bit{0}};
  SyncVar<int> b{this, Bit{2}};
};
}  // namespace

TEST(SyncFields, AWrongBitIsRefusedWhenTheObjectIsMade) {
  World world;
  EXPECT_THROW(world.CreateObject("x").AddComponent<WrongBit>(), std::logic_error);
}

TEST(RemoteCalls, IdsComeFromClassNameAndParameterTypes) {
  World world;
  auto& p = world.CreateObject("p").AddComponent<FixturePlayer>();
  EXPECT_EQ(p.SetValue.signature(), "netfixture::FixturePlayer.SetValue(int32)");
  EXPECT_EQ(p.SetValue.id(), Fnv1a32("netfixture::FixturePlayer.SetValue(int32)"));
  EXPECT_EQ(p.Shoot.signature(),
            "netfixture::FixturePlayer.Shoot(float32,float64,bool,int32,ref<netfixture::FixturePlayer>)");
  // The same name on the base and the derived class are two calls.
  EXPECT_NE(p.Poke.id(), p.FixtureSoldier::Poke.id());
  EXPECT_EQ(p.FindCall(p.FixtureSoldier::Poke.id()), &p.FixtureSoldier::Poke);
}
