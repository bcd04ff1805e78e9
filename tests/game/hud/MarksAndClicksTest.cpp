#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "game/hud/MinimapIcon.h"
#include "game/hud/UISound.h"
#include "tests/game/hud/HudFixture.h"

using engine::Vec3;

TEST(MinimapMarks, PinnedToTheSquareEdgeInTheirDirection) {
  struct Case {
    Vec3 mark;
    float heading;
    Vec3 drawn;
  } cases[] = {
      {{0, 2, 30}, 0, {0, 2, 9.5f}},          // straight ahead, on the top edge
      {{5, 2, 5}, 0, {5, 2, 5}},              // inside: where it is
      {{30, 0, 0}, 90, {9.5f, 0, 0}},         // ahead of a player facing +x
      {{20, 0, 20}, 45, {6.7175f, 0, 6.7175f}},  // diagonal ahead: the top edge again
      {{20, 0, 20}, 0, {9.5f, 0, 9.5f}},      // diagonal: the corner
  };
  for (const Case& c : cases) {
    const Vec3 p = game::MinimapIcon::PinnedPosition(c.mark, {0, 0, 0}, c.heading, 10);
    EXPECT_NEAR(p.x, c.drawn.x, 1e-3f);
    EXPECT_NEAR(p.y, c.drawn.y, 1e-3f);
    EXPECT_NEAR(p.z, c.drawn.z, 1e-3f);
  }
}

TEST(MinimapMarks, FadeOverTheLastSecondAndGoAfterFive) {
  hudtest::Rig rig;
  engine::World& w = *rig.client->world;
  engine::GameObject& o = w.CreateObject("Mark");
  auto& sprite = o.AddComponent<engine::render::SpriteRenderer>();
  auto& mark = o.AddComponent<game::MinimapIcon>();
  const engine::Handle<engine::GameObject> alive(&o);
  mark.SetColor({1, 0, 0, 1});
  rig.Seconds(3);
  EXPECT_FLOAT_EQ(sprite.colour.w, 1);
  rig.Seconds(1.5f);
  EXPECT_NEAR(sprite.colour.w, 0.5f, 0.03f);
  rig.Seconds(0.6f);
  EXPECT_FALSE(alive);
}

// A soldier's presentation leaves a mark where its minimap icon is; a new
// one replaces the last.
TEST(MinimapMarks, ASoldierMarkReplacesItsLastOne) {
  hudtest::Rig rig;
  game::SoldierAnimator& anim = *rig.Me()->GetAnimator();
  ASSERT_TRUE(anim.minimapIcon);
  anim.AddMinimapIcon();
  const engine::Handle<engine::GameObject> first = anim.lastHostileMinimapIcon;
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->GetComponent<game::MinimapIcon>());
  anim.AddMinimapIcon();
  EXPECT_NE(anim.lastHostileMinimapIcon.get(), first.get());
  rig.Seconds(0.1f);
  EXPECT_FALSE(first);
  EXPECT_TRUE(anim.lastHostileMinimapIcon);
}

TEST(InterfaceClick, OnePerFrameAndNoneInTheFirstFrame) {
  hudtest::Rig rig;
  game::UISound& click = *game::UISound::instance(*rig.client->world);
  EXPECT_EQ(click.clicks, 0);  // the set-up of the first frame
  click.PlaySound();
  click.PlaySound();
  EXPECT_EQ(click.clicks, 1);
  rig.Step();
  rig.hud->ChooseClass(0);  // a class button's click goes through the same path
  click.PlaySound();
  EXPECT_EQ(click.clicks, 2);
  rig.Step();
  rig.Click(rig.Centre("Change Weapon/Assault"));  // hidden: no click
  rig.hud->aimToggle->SetIsOn(!rig.hud->aimToggle->isOn());
  EXPECT_EQ(click.clicks, 3);
}
