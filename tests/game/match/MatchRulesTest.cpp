// Rules of the match server and the soldier record that need no network.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/net/NetReader.h"
#include "engine/net/NetWriter.h"
#include <map>

#include "game/match/MultiplayerManager.h"
#include "game/presentation/BodyPartCollider.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/soldier/SoldierFactory.h"

using namespace game;

namespace {

// Each test gets its own world with one MultiplayerManager in it. Soldiers are created in that
// same world, so a test holds only references to them and must not use one after destroying its
// object.
struct Lonely : ::testing::Test {
  engine::World world;
  MultiplayerManager* manager = nullptr;
  void SetUp() override {
    engine::World::CreationScope scope(world);
    manager = &world.CreateObject("NetworkManager").AddComponent<MultiplayerManager>();
  }
  // The factory builds the whole player object and the team is set afterwards. The component
  // pointer is dereferenced unchecked, so the factory must put a MultiplayerPlayer on the object
  // itself.
  MultiplayerPlayer& Soldier(int team) {
    auto* p = SoldierFactory::CreatePlayer(world).GetComponent<MultiplayerPlayer>();
    p->team = team;
    return *p;
  }
};

}  // namespace

TEST_F(Lonely, TeamAssignment) {
  struct Case {
    int mode, onZero, onOther, offset, expected;
  } cases[] = {
      {0, 3, 3, 0, 0},   // TDM tie goes to team 0
      {0, 3, 2, 0, 1},   // team 0 has more
      {0, 2, 3, 0, 0},
      {0, 0, 0, 0, 0},
      {1, 2, 2, 7, 11},  // FFA: soldiers present plus the offset
      {1, 0, 0, 5, 5},
      {2, 1, 4, 0, 0},   // Survival: always team 0
  };
  for (const Case& c : cases) {
    // Soldiers of earlier cases stay in the world, only the lists are emptied. The second FFA case
    // expects 0 + 5 = 5 although many soldiers exist by then, so ChooseTeam has to count the lists
    // and not the world's objects.
    manager->players.clear();
    manager->bots.clear();
    manager->gameMode = c.mode;
    manager->ffaPlayerOffset = c.offset;
    // The bots below go to teams 1, 2, 3 and so on, not all to team 1. The first case is thus a
    // tie of 3 on team 0 against 3 on other teams. Counting team 1 alone would give 3 against 1
    // and choose team 1.
    for (int i = 0; i < c.onZero; ++i) manager->players.emplace_back(&Soldier(0));
    // Bots count too.
    for (int i = 0; i < c.onOther; ++i) manager->bots.emplace_back(&Soldier(1 + i));
    EXPECT_EQ(manager->ChooseTeam(), c.expected) << "mode " << c.mode << " " << c.onZero << "/" << c.onOther;
  }
}

TEST_F(Lonely, FfaOffsetIsDrawnOnceFromZeroToEleven) {
  // Both ends are allowed, which gives twelve possible offsets. The value is in place once SetUp
  // has returned, with no match started.
  EXPECT_GE(manager->ffaPlayerOffset, 0);
  EXPECT_LE(manager->ffaPlayerOffset, 11);
  EXPECT_EQ(MultiplayerManager::instance(world), manager);
}

TEST_F(Lonely, PlayersAndBotsListKeepsDestroyedEntries) {
  MultiplayerPlayer& a = Soldier(0);
  MultiplayerPlayer& b = Soldier(1);
  manager->players = {&a, &b};
  manager->bots = {&Soldier(1)};
  // The object is gone when this call returns, with no world step needed, but its slot in the
  // players list stays and reads as null.
  world.DestroyImmediate(a.gameObject());
  auto all = manager->GetPlayersAndBots();
  // Players come first and bots after them, with no gap closed for the destroyed one. Whoever
  // walks this list has to test each entry for null.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], nullptr);  // destroyed, still listed
  EXPECT_EQ(all[1], &b);
}

TEST_F(Lonely, DeltaOfHealthAndNewClassIsMaskHealthMaskNewClass) {
  MultiplayerPlayer& p = Soldier(0);
  // Marks left from creating the soldier and setting its team would add fields to the delta, so
  // they are cleared before the two changes under test.
  p.ClearDirty();
  p.health = 42.5;
  p.newClass = 3;
  engine::net::NetWriter w;
  p.WriteDelta(w);
  engine::net::NetReader r(w.bytes());
  // Each class level carries its own bits: health is the soldier's bit 7,
  // newClass the player's bit 0.
  EXPECT_EQ(r.ReadVarU64(), std::uint64_t{1} << 7);
  EXPECT_DOUBLE_EQ(r.ReadF64(), 42.5);
  // The second mask follows the fields of the first level and not the first mask. A reader has to
  // finish the soldier's part before it can find the player's.
  EXPECT_EQ(r.ReadVarU64(), 1u);
  EXPECT_EQ(r.ReadI32(), 3);
  EXPECT_TRUE(r.AtEnd());
  // The first mask is 128, one more than seven bits can hold, so its variable-length form takes
  // two bytes. With 8 for health, 1 for the small mask and 4 for newClass that makes 15.
  EXPECT_EQ(w.size(), 2u + 8u + 1u + 4u);
}

// With no mask in the stream, only order and type tell the fields apart. A field added, removed or
// moved in the writer shifts each later read, so reader and writer have to change together.
TEST_F(Lonely, FullStateIsEveryFieldInBitOrderWithoutMask) {
  MultiplayerPlayer& p = Soldier(2);
  p.running = true;
  p.walkAnimationSpeed = 1.5f;
  p.health = 80;
  p.kills = 4;
  p.playerName = "Kestrel";
  p.currentGunId = "ak47";
  p.secondaryGun = "m1911";
  p.currentPerk = 7;
  p.initialized = true;
  p.newGun = "svd";
  engine::net::NetWriter w;
  p.WriteFullState(w);
  engine::net::NetReader r(w.bytes());
  EXPECT_TRUE(r.ReadBool());  // running
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(r.ReadBool());  // aiming, squatting, dying, inTank
  EXPECT_FLOAT_EQ(r.ReadF32(), 1.5f);
  EXPECT_FLOAT_EQ(r.ReadF32(), 0.0f);  // runAnimationSpeed: reserved
  EXPECT_DOUBLE_EQ(r.ReadF64(), 80.0);
  EXPECT_EQ(r.ReadI32(), 4);
  EXPECT_EQ(r.ReadI32(), 0);
  EXPECT_FLOAT_EQ(r.ReadF32(), 0.0f);
  EXPECT_FLOAT_EQ(r.ReadF32(), 0.0f);
  EXPECT_EQ(r.ReadText(), "Kestrel");
  EXPECT_EQ(r.ReadText(), "ak47");
  EXPECT_EQ(r.ReadText(), "");
  EXPECT_EQ(r.ReadText(), "m1911");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r.ReadI32(), 0);  // attachments and skins
  EXPECT_EQ(r.ReadI32(), 7);                              // currentPerk
  EXPECT_TRUE(r.ReadBool());                              // initialized
  EXPECT_EQ(r.ReadI32(), 2);                              // team
  EXPECT_EQ(r.ReadU32(), 0u);                             // currentTank: none
  EXPECT_EQ(r.ReadI32(), -1);                             // newClass
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r.ReadI32(), 0);
  EXPECT_EQ(r.ReadText(), "svd");
  // Catches a field appended at the end, which the reads above would not notice.
  EXPECT_TRUE(r.AtEnd());
}

TEST_F(Lonely, PlayerTemplateHasAHitZonePerBodyPartBoundToItsPresentation) {
  engine::GameObject& player = SoldierFactory::CreatePlayer(world);
  auto* anim = player.GetComponent<SoldierAnimator>();
  std::map<int, int> parts;
  for (BodyPartCollider* zone : player.GetComponentsInChildren<BodyPartCollider>()) {
    EXPECT_EQ(zone->animator.get(), anim);
    ++parts[zone->bodyPart];
  }
  // Comparing whole maps also fails on an extra zone or an unlisted part. Arms is the one part
  // with two zones, so the template has five in all.
  EXPECT_EQ(parts, (std::map<int, int>{{ToInt(BodyPart::Legs), 1}, {ToInt(BodyPart::Body), 1},
                                       {ToInt(BodyPart::Head), 1}, {ToInt(BodyPart::Arms), 2}}));
  EXPECT_EQ(player.GetComponent<MultiplayerPlayer>()->GetAnimator(), anim);
  ASSERT_NE(anim->gunAnchor.get(), nullptr);
  EXPECT_TRUE(anim->cameraHold->transform().IsChildOf(player.transform()));
}
