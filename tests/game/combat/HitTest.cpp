// Shots and knife strikes on the host: body parts, the three knife rays,
// the damage rules and their feed messages, the rewind.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "game/presentation/BodyPartCollider.h"
#include "game/soldier/HitRay.h"
#include "game/soldier/ShotRewind.h"
#include "tests/game/combat/CombatFixture.h"

using namespace game;
using combat::ServerArena;

namespace {

// Builds the rich text the feed uses; hex comes without its number sign. The tests compare whole
// messages, so every tag and space counts.
std::string Colour(const std::string& text, const std::string& hex) {
  return "<color=#" + hex + ">" + text + "</color>";
}
// Team 0's names are blue and team 1's red; the verbs are white and the weapon pale.
const std::string kBlue = "004BFF", kRed = "FF0000", kWhite = "FFFFFF", kPale = "FFFFE6";

// The members are built in the order they are declared, so arena has to stay first: the two
// soldiers are made by it and live in its world. Bob stands 10 m ahead of Alice and faces her.
struct Duel : ::testing::Test {
  ServerArena arena;
  MultiplayerPlayer& alice = arena.Soldier("Alice", 0, {0, 0, 0});
  MultiplayerPlayer& bob = arena.Soldier("Bob", 1, {0, 0, 10}, 180);
  void SetUp() override { arena.Step(2); }
};

}  // namespace

// With 60 damage per bullet the healths left show the factor of each zone: legs 0.8 (100 - 48),
// body 1, arm 0.75 (100 - 45) and head 1.7 (100 - 102 = -2). Only the head shot downs him, so one
// message and one kill are expected after all four.
TEST_F(Duel, BodyPartsScaleTheBulletAndTheDownedVictimIsReported) {
  struct Case {
    const char* zone;
    double health;
  } cases[] = {
      {"Model/LegsHitbox", 52},
      {"Model/Stomach/BodyHitbox", 40},
      {"Model/Stomach/LeftArmHitbox", 55},
      {"Model/Stomach/HeadHitbox", -2},
  };
  for (const Case& c : cases) {
    // Full health again for each zone, or the losses would add up and an earlier hit would down
    // him.
    bob.health = 100;
    ServerArena::AimAt(alice, ServerArena::Part(bob, c.zone));
    // The first argument is the damage, the second the lag in milliseconds; 0 judges the shot at
    // the present moment.
    EXPECT_TRUE(alice.ServerShootBullet(60, 0, true, 1, &alice, 1, 0, false)) << c.zone;
    EXPECT_NEAR(bob.health, c.health, 1e-4) << c.zone;
  }
  ASSERT_EQ(arena.messages.size(), 1u);
  EXPECT_EQ(arena.messages[0], Colour("Alice", kBlue) + Colour(" `knocked out` ", kWhite) + Colour("Bob", kRed) +
                                   Colour(" `using` ", kWhite) + Colour("`ak47`", kPale));
  EXPECT_EQ(alice.kills, 1);
  EXPECT_EQ(arena.manager->teamScores[0], 10);
  // Downed, not dead: the victim's own client reports the death.
  EXPECT_FALSE(bob.dying);
}

TEST_F(Duel, DuringAnIntermissionShotsAndStabsHitNothing) {
  // The aim at the head and the stab at 0.8 m would both hit in a running match, so this flag
  // alone makes them fail.
  arena.manager->gameStarted = false;
  ServerArena::AimAt(alice, ServerArena::Part(bob, "Model/Stomach/HeadHitbox"));
  EXPECT_FALSE(alice.ServerShootBullet(60, 0, true, 1, &alice, 1, 0, false));
  bob.transform().SetPosition(combat::kArena + engine::Vec3(0, 0, 0.8f));
  // The knife looks up Bob's recorded positions even at lag 0, so his history needs samples from
  // the new place. Without these steps the stab could miss for the wrong reason and the test would
  // prove nothing.
  arena.Step(3);
  EXPECT_FALSE(alice.ServerMelee(0, &alice));
  EXPECT_EQ(bob.health, 100);
}

// Each ray deals 120. From 300 all three count: 300 - 360 = -60. From 100 the first one downs him
// and the other two do nothing, leaving -20 and not -260.
TEST_F(Duel, ThreeKnifeRaysEachDealTheirDamageUntilTheVictimIsDown) {
  bob.transform().SetPosition(combat::kArena + engine::Vec3(0, 0, 0.8f));
  // A knife strike with lag 0 still rewinds to the newest sample before now.
  arena.Step(3);
  alice.mainCamera->transform().LookAt(ServerArena::Part(bob, "Model/Stomach/BodyHitbox"));
  struct Case {
    double health, after;
  } cases[] = {{300, -60}, {100, -20}};
  for (const Case& c : cases) {
    // Messages pile up in the arena, so they are cleared to count this strike's alone.
    arena.messages.clear();
    bob.health = c.health;
    arena.Step();
    EXPECT_TRUE(alice.ServerMelee(0, &alice));
    EXPECT_EQ(bob.health, c.after) << c.health;
    ASSERT_EQ(arena.messages.size(), 1u) << "one kill, however many rays reach the body";
    EXPECT_NE(arena.messages[0].find("`knife`"), std::string::npos);
  }
}

// Bullets spare team mates and oneself, grenades spare neither, and immunity or dying stops the
// bullet of an enemy. Credit goes only to an enemy of the victim. A hit of 150 takes Bob from 100
// to -50, so every applied hit is also a kill and has a message; one's own grenade names no victim
// after the verb.
TEST_F(Duel, DamageRulesCreditsAndMessages) {
  // On Bob's team, so that she can be the sender of the team mate's bullet and grenade.
  MultiplayerPlayer& carol = arena.Soldier("Carol", 1, {20, 0, 0});
  const std::string alice0 = Colour("Alice", kBlue), bob1 = Colour("Bob", kRed), carol1 = Colour("Carol", kRed);
  struct Case {
    const char* what;
    MultiplayerSoldier* sender;
    bool grenade, knife;
    float immunity;
    bool dying;
    bool applied;
    double health;
    std::string message;  // "" for none
    int senderKills, teamScore;
  } cases[] = {
      {"team mate's bullet", &carol, false, false, 0, false, false, 100, "", 0, 0},
      {"own bullet", &bob, false, false, 0, false, false, 100, "", 0, 0},
      {"immune", &alice, false, false, 1, false, false, 100, "", 0, 0},
      {"dying", &alice, false, false, 0, true, false, 100, "", 0, 0},
      {"team mate's grenade", &carol, true, false, 0, false, true, -50,
       carol1 + Colour(" `blew up` ", kWhite) + bob1, 0, 0},
      {"own grenade", &bob, true, false, 0, false, true, -50, bob1 + Colour(" `blew up` ", kWhite), 0, 0},
      {"enemy grenade", &alice, true, false, 0, false, true, -50,
       alice0 + Colour(" `blew up` ", kWhite) + bob1, 1, 10},
      {"enemy knife", &alice, false, true, 0, false, true, -50,
       alice0 + Colour(" `knocked out` ", kWhite) + bob1 + Colour(" `using` ", kWhite) + Colour("`knife`", kPale), 1,
       10},
  };
  // Everything a hit can change is put back first, so the rows don't depend on each other or on
  // their order.
  for (const Case& c : cases) {
    arena.messages.clear();
    alice.kills = 0;
    carol.kills = 0;
    bob.kills = 0;
    arena.manager->teamScores = {0, 0};
    bob.health = 100;
    bob.immunityTimer = c.immunity;
    bob.dying = c.dying;
    // Starts at 0 so that the 5 expected below can only come from this hit, and a refused one must
    // leave it alone.
    bob.lastDamageTimer = 0;
    EXPECT_EQ(bob.LoseHealth(c.sender, 150, c.grenade, c.knife), c.applied) << c.what;
    EXPECT_EQ(bob.health, c.health) << c.what;
    EXPECT_EQ(bob.lastDamageTimer, c.applied ? 5 : 0) << c.what;
    if (c.message.empty()) {
      EXPECT_TRUE(arena.messages.empty()) << c.what;
    } else {
      ASSERT_EQ(arena.messages.size(), 1u) << c.what;
      EXPECT_EQ(arena.messages[0], c.message) << c.what;
    }
    EXPECT_EQ(c.sender->kills, c.senderKills) << c.what;
    // Looks at the sender's own team, which is team 1 for Carol and Bob; a score for hurting their
    // own side would show up here.
    EXPECT_EQ(arena.manager->teamScores[static_cast<size_t>(c.sender->team.get())], c.teamScore) << c.what;
  }
}

// The sample taken is the newest one strictly older than now minus the lag. Lag 0 skips the sample
// at now itself and gives x = -1; 150 ms looks before now - 0.15 and finds now - 0.2, x = -2; 99
// ms just reaches now - 0.1, x = -1. A lag longer than the history ends at the oldest sample, and
// only then is the result true.
TEST_F(Duel, RewindPicksTheNewestSampleBeforeTheShotAndStopsAtTheOldest) {
  const double now = arena.manager->networkTime();
  const engine::Vec3 base = combat::kArena + engine::Vec3(0, 0, 10);
  bob.deltaPositions = {{1.5, base + engine::Vec3(-3, 0, 0)},
                        {now - 0.2, base + engine::Vec3(-2, 0, 0)},
                        {now - 0.1, base + engine::Vec3(-1, 0, 0)},
                        {now, base}};
  struct Case {
    double lag;
    float x;
    bool oldest;
  } cases[] = {{0, -1, false}, {150, -2, false}, {99, -1, false}, {1e9, -3, true}};
  for (const Case& c : cases) {
    bob.transform().SetPosition(base);
    EXPECT_EQ(bob.RewindPosition(c.lag), c.oldest) << c.lag;
    EXPECT_FLOAT_EQ(bob.transform().position().x - base.x, c.x) << c.lag;
    // Every rewind is paired with this call, which puts the soldier back where it stood before.
    bob.UnRewindPosition();
    EXPECT_EQ(bob.transform().position(), base);
  }
  // Without history nothing moves, and restoring leaves the soldier be.
  bob.deltaPositions.clear();
  bob.RewindPosition(100);
  // Moved between the two calls on purpose: if the restore used a position saved by an earlier
  // rewind, Bob would jump back to base here.
  bob.transform().SetPosition(base + engine::Vec3(0, 1, 0));
  bob.UnRewindPosition();
  EXPECT_EQ(bob.transform().position(), base + engine::Vec3(0, 1, 0));
}

TEST_F(Duel, AClientsLagIsCutToTheHistoryAndAnOverLongOneLoggedOnceASecondPerConnection) {
  const double now = arena.manager->networkTime();
  // Both histories reach back exactly 0.5 s, so 500 ms is the longest lag that can be granted: 500
  // passes whole and 2000 is cut.
  for (MultiplayerPlayer* p : {&alice, &bob}) p->deltaPositions = {{now - 0.5, {0, 0, 0}}, {now, {0, 0, 0}}};
  engine::LogCapture log;
  log.Silence();
  struct Case {
    double lag, capped;
  } cases[] = {{0, 0}, {120, 120}, {500, 500}, {2000, 500}};
  for (const Case& c : cases) EXPECT_NEAR(alice.CapLagToHistory(c.lag), c.capped, 1e-6) << c.lag;

  // A fast gun with a long lag: one line for alice, one for bob, this second.
  auto lines = [&] {
    int n = 0;
    // rfind with position 0 tests whether the line starts with this text. The number in it is the
    // lag asked for, not the 500 it was cut to.
    for (const engine::LogLine& l : log.lines()) n += l.text.rfind("rewinded 2000 ms (max reached, ", 0) == 0;
    return n;
  };
  // The 2000 row above has already logged Alice's line for this second, so these ten calls must
  // add none. Bob's call adds his own, which makes two.
  for (int i = 0; i < 10; ++i) alice.CapLagToHistory(2000);
  bob.CapLagToHistory(2000);
  EXPECT_EQ(lines(), 2);
  arena.Step(70);  // over a second later
  const double later = arena.manager->networkTime();
  // The world has moved on by 70 frames of 0.02 s, 1.4 s, so the history is set again to end at
  // the new time and span 0.5 s.
  alice.deltaPositions = {{later - 0.5, {0, 0, 0}}, {later, {0, 0, 0}}};
  alice.CapLagToHistory(2000);
  EXPECT_EQ(lines(), 3);
}

// A shot on the host's own time (a bot's) sees the soldiers where they stand
// at that moment, even when they moved since the physics world last looked.
TEST_F(Duel, AShotWithoutLagSeesTheSoldierWhereItStandsNow) {
  const engine::Vec3 was = ServerArena::Part(bob, "Model/Stomach/BodyHitbox");
  // No Step may follow this move: the test is about a shot fired before the physics world has been
  // stepped with the new position.
  bob.transform().SetPosition(bob.transform().position() + engine::Vec3(3, 0, 0));
  const engine::Vec3 now = ServerArena::Part(bob, "Model/Stomach/BodyHitbox");
  ServerArena::AimAt(alice, was);
  // Bob has moved 3 m aside, so the place he left must be empty even though his colliders were
  // last stepped there.
  EXPECT_FALSE(alice.ServerShootBullet(60, 0, true, 1, &alice, 1, 0, false));
  ServerArena::AimAt(alice, now);
  EXPECT_TRUE(alice.ServerShootBullet(60, 0, true, 1, &alice, 1, 0, false));
  EXPECT_NEAR(bob.health, 40, 1e-4);
}

// A client's shot is judged where its player saw the others. Bob stood 4 m
// to the side 300 ms ago; Carol stands in that line of fire now but stood
// well away from it then, so the shot passes her by and lands on Bob,
// unless a wall stands in the way. Only soldiers near the rays are moved
// back, and afterwards everybody is where they are, in the physics world
// too.
TEST_F(Duel, ARewoundShotLandsWhereTheShooterSawAndAWallStillStopsIt) {
  // Halfway along the line from Alice at (0, 0, 0) to Bob's former place at (4, 0, 10), so she
  // would catch the bullet if she were judged where she stands now.
  MultiplayerPlayer& carol = arena.Soldier("Carol", 1, {2, 0, 5}, 180);
  arena.Step(2);
  const engine::Vec3 bobNow = bob.transform().position(), carolNow = carol.transform().position();
  const engine::Vec3 bobThen = combat::kArena + engine::Vec3(4, 0, 10);
  // The body's offset from Bob's feet, carried over to where he stood 300 ms ago.
  const engine::Vec3 target = ServerArena::Part(bob, "Model/Stomach/BodyHitbox") - bobNow + bobThen;
  struct Case {
    const char* what;
    bool wall;
    double bobHealth;
  } cases[] = {{"open ground", false, 100 - 60}, {"a wall between", true, 100}};
  for (const Case& c : cases) {
    // At z = 7.5 the wall is behind Carol and before Bob's old place, so it can stop the shot
    // without hiding Carol from the check further down.
    engine::GameObject* wall = c.wall ? &combat::Wall(*arena.world, combat::kArena + engine::Vec3(0, 2, 7.5f),
                                                      {20, 4, 0.5f})
                                      : nullptr;
    bob.health = 100;
    carol.health = 100;
    const double now = arena.manager->networkTime();
    // The shot's lag of 200 ms looks before now - 0.2, and the newest sample there is the one at
    // now - 0.3.
    bob.deltaPositions = {{now - 0.3, bobThen}, {now, bobNow}};
    carol.deltaPositions = {{now - 0.3, combat::kArena + engine::Vec3(-3, 0, 5)}, {now, carolNow}};
    ServerArena::AimAt(alice, target);
    EXPECT_EQ(alice.ServerShootBullet(60, 200, true, 1, &alice, 1, 0, false), !c.wall) << c.what;
    EXPECT_NEAR(bob.health, c.bobHealth, 1e-4) << c.what;
    EXPECT_EQ(carol.health, 100) << c.what;
    EXPECT_EQ(bob.transform().position(), bobNow) << c.what;
    EXPECT_EQ(carol.transform().position(), carolNow) << c.what;
    // The physics world holds Carol where she stands, and no part of Bob
    // where the rewind had put him.
    engine::RaycastHit h;
    // Follows the shot's line again without any rewind. It must now meet Carol, who is in it at
    // the present time and nearer than the wall.
    ASSERT_TRUE(HitRay::Cast(*arena.world, alice.transform().position() + engine::Vec3(0, 1.7f, 0),
                             target - (alice.transform().position() + engine::Vec3(0, 1.7f, 0)), 50,
                             HitRay::BulletMask(), &alice.transform(), &h))
        << c.what;
    ASSERT_NE(HitRay::Zone(h), nullptr) << c.what;
    EXPECT_EQ(&HitRay::Zone(h)->animator->gameObject(), &carol.gameObject()) << c.what;
    // A 2 m ray through the spot where Bob was hit. Meeting something else is fine, so it fails
    // only if what it meets is a body zone.
    EXPECT_FALSE(HitRay::Cast(*arena.world, target + engine::Vec3(0, 0, -1), {0, 0, 1}, 2, HitRay::BulletMask(),
                              nullptr, &h) &&
                 HitRay::Zone(h))
        << c.what;
    // Taken away before the next row, which sets up its own ground; the step below lets the
    // removal take effect.
    if (wall) arena.world->Destroy(*wall);
    arena.Step();
  }
}

// Whoever is left alone by a rewind is judged by a capsule around its
// feet: every hit zone must lie inside it, standing and crouched.
TEST_F(Duel, EveryHitZoneLiesInTheRewindCapsule) {
  for (bool squat : {false, true}) {
    bob.squatting = squat;
    // 30 frames give the pose time to settle after the change between standing and crouching.
    arena.Step(30);
    const engine::Vec3 feet = bob.transform().position();
    for (BodyPartCollider* zone : bob.gameObject().GetComponentsInChildren<BodyPartCollider>()) {
      // The box encloses the whole collider, and a capsule is convex. If all eight corners are
      // inside it, so is every point of the zone.
      const engine::Bounds b = zone->gameObject().GetComponent<engine::Collider>()->bounds();
      // The three bits of corner choose max or min for x, y and z: 5 is binary 101 and gives max
      // x, min y, max z.
      for (int corner = 0; corner < 8; ++corner) {
        const engine::Vec3 p(corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y,
                             corner & 4 ? b.max.z : b.min.z);
        // A segment from p to p is a single point, so this is the corner's distance from the
        // capsule's axis, which rises from the feet.
        EXPECT_LE(ShotRewind::SegmentDistance(p, p, feet, feet + engine::Vec3(0, ShotRewind::kZoneHeight, 0)),
                  ShotRewind::kZoneRadius)
            << zone->gameObject().name() << (squat ? " crouched" : " standing");
      }
    }
  }
}

// The distances can be checked by hand: the point off the end is 3 up and 4 across from the nearer
// end, so 5 away. The 1000 m ray guards against lost precision when one segment is far longer than
// the other.
TEST(ShotRewindGeometry, SegmentDistance) {
  using engine::Vec3;
  struct Case {
    const char* what;
    Vec3 a0, a1, b0, b1;
    float distance;
  } cases[] = {
      {"crossing above", {-5, 1, 0}, {5, 1, 0}, {0, 0, -5}, {0, 0, 5}, 1},
      {"parallel, side by side", {0, 0, 0}, {10, 0, 0}, {3, 0, 2}, {4, 0, 2}, 2},
      {"in line with a gap", {0, 0, 0}, {1, 0, 0}, {4, 0, 0}, {6, 0, 0}, 3},
      {"a point off the end", {0, 0, 0}, {0, 2, 0}, {0, 5, 4}, {0, 5, 4}, 5},
      {"a long ray past a short axis", {-500, 1, 3}, {500, 1, 3}, {7, 0, 0}, {7, 1.9f, 0}, 3},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ShotRewind::SegmentDistance(c.a0, c.a1, c.b0, c.b1), c.distance, 1e-4f) << c.what;
    // Segments swapped and both reversed: the distance must not depend on which comes first or on
    // its direction.
    EXPECT_NEAR(ShotRewind::SegmentDistance(c.b1, c.b0, c.a1, c.a0), c.distance, 1e-4f) << c.what;
  }
}

// The answer may be yes too often but must not be no for a segment that meets the box. So touching
// a face at y = 2 counts as meeting it, and so does a coordinate that is not a number.
TEST(ShotRewindGeometry, SegmentMayMeetBox) {
  using engine::Vec3;
  const Vec3 lo{0, 0, 0}, hi{2, 2, 2};
  struct Case {
    const char* what;
    Vec3 a, b;
    bool meets;
  } cases[] = {
      {"through the middle", {-5, 1, 1}, {5, 1, 1}, true},
      {"diagonal through a corner", {-1, -1, -1}, {3, 3, 3}, true},
      {"ends inside", {1, 1, 1}, {1, 1, 9}, true},
      {"grazes a face", {-5, 2, 1}, {5, 2, 1}, true},
      {"stops short", {-5, 1, 1}, {-1, 1, 1}, false},
      {"parallel beside it", {-5, 3, 1}, {5, 3, 1}, false},
      {"a point outside", {1, 1, 5}, {1, 1, 5}, false},
      {"passes the corner by", {-1, 3, 1}, {3, 3.5f, 1}, false},
      {"NaN is never a miss", {NAN, 1, 1}, {5, 1, 1}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShotRewind::SegmentMayMeetBox(c.a, c.b, lo, hi), c.meets) << c.what;
    // The same segment walked backwards, so a case such as the one that ends inside is tried with
    // either end in the box.
    EXPECT_EQ(ShotRewind::SegmentMayMeetBox(c.b, c.a, lo, hi), c.meets) << c.what;
  }
}
