/*
 * Renders a set of HUD states to PNG files, each in its own language and size. Every entry of the
 * table pairs a screen with a function that puts a fresh HUD into the wanted state. The entry is
 * registered under its name, and the screenshot tool then finds it by that name and calls back
 * into the drawing code. The checks cover a successful run and a file of plausible size, not the
 * look of the picture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/World.h"
#include "engine/render/tools/ScreenRegistry.h"
#include "engine/render/tools/ScreenshotTool.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/SpriteSheet.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/gl/UiRenderer.h"
#include "game/hud/UIManager.h"
#include "game/localisation/Translator.h"
#include "tests/game/hud/HudAlone.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/TestPaths.h"

namespace {

using State = std::function<void(game::UIManager&, game::Translator&)>;

// The HUD of a match in progress: clock, feed, ammunition, a hit.
void Firefight(game::UIManager& hud, game::Translator& tr) {
  // A new HUD starts with the class chooser and the loading screen open, so both are closed before
  // the match display is filled.
  hud.RemoveChangeWeapon();
  hud.HideLoadingScreen();
  hud.UpdateServerClock(465, true, "", 14, 11);
  hud.UpdateAmmoDisplay(24, 90, 2, 1, false);
  const std::string killed = tr.Translate("knocked out"), with = tr.Translate("using"), joined = tr.Translate("joined the game");
  hud.UpdateMessages(
      "<line-height=120%> <mark=#00000026 padding=\"20,20,10,10\"><color=#FF0000>Bot 2</color> " + killed +
      " <color=#004BFF>Anna</color> " + with + " ak47</mark> \n<line-height=120%> <mark=#00000026 padding=\"20,20,10,10\">"
      "<color=#004BFF>Tester</color> " + killed + " <color=#FF0000>Bot 5</color> " + with + " m4a1</mark> \n"
      "<line-height=120%> <mark=#00000026 padding=\"20,20,10,10\"><color=#FFFFFF>Mika " + joined + "</color></mark> ");
  hud.ShowChat("<color=#004BFF>Anna</color>: push the church");
  hud.ShowChat("<color=#004BFF>Mika</color>: on my way");
  hud.SetHitMarker(1);
  hud.UpdateHealthDisplay(0.8f);
}

// Builds one team's board from names separated by commas. Points start at 120 and drop by 20 for
// each name, so four names get 120, 100, 80 and 60, whatever the team score says.
std::string Board(const char* colour, const char* team, int score, const char* names) {
  std::string t = std::string("<color=") + colour + ">" + team + "</color>: " + std::to_string(score) + "\n";
  int points = 120;
  for (const char* n = names; *n;) {
    const char* end = n;
    while (*end && *end != ',') ++end;
    t += std::string("<color=") + colour + ">" + std::string(n, end) + ": </color>" + std::to_string(points) + "\n";
    points -= 20;
    // The comma is skipped only if there is one. At the end of the string n stays on the
    // terminator, which ends the loop instead of reading past it.
    n = *end ? end + 1 : end;
  }
  return t;
}

struct Shot {
  const char* name;
  const char* language;
  int width, height;
  const char* map;
  State state;
};

// Returns void because a fatal gtest assertion can only leave such a function. If the renderer
// fails, the failure is recorded and the calling lambda still returns true.
void Draw(const Shot& shot, engine::render::ScreenContext& ctx) {
  hudtest::HudAlone alone(shot.language, ctx.width, ctx.height);
  shot.state(*alone.hud, alone.tr);
  // One frame runs between setting the state and the layout, so that work the HUD does per frame
  // is in the picture.
  alone.world.Step(0.02f);
  engine::ui::Canvas& canvas = alone.canvas;
  canvas.Layout();
  engine::ui::DrawList list;
  canvas.BuildDrawList(list);
  std::string error;
  engine::ui::UiRenderer renderer(&error);
  ASSERT_TRUE(renderer.ok()) << error;
  renderer.Draw(list, ctx.width, ctx.height);
}

}  // namespace

// Every HUD screen draws through the screenshot tool, in several languages
// and screen shapes. TARNOVA_SCREENSHOT_DIR keeps the pictures.
TEST(HudScreens, DrawThroughTheScreenshotTool) {
  testsupport::EnsureTestDisplay();
  engine::ui::SpriteSheet::SetContentDir(testsupport::ContentDir());
  const Shot shots[] = {
      {"hud", "English", 1280, 720, "village", Firefight},
      {"hud-scoreboard", "English", 1280, 720, "village",
       [](game::UIManager& hud, game::Translator& tr) {
         Firefight(hud, tr);
         hud.UpdateLeaderboards(Board("#004BFF", "Team 1", 14, "Tester,Anna,Bot 1,Bot 4"),
                                Board("#FF0000", "Team 2", 11, "Bot 2,Bot 5,Mika,Bot 7"));
         hud.ToggleLeaderboards();
       }},
      {"hud-end", "English", 1280, 720, "village",
       [](game::UIManager& hud, game::Translator& tr) {
         // The firefight state sets a running clock first, and the next call replaces it with a
         // round end that opens the panel. Title and rewards are written after that, so these
         // fixed values are the ones drawn.
         Firefight(hud, tr);
         hud.UpdateServerClock(25, false, "warehouse", 30, 22);
         hud.gameEndTitleText->color = {0.2f, 0.85f, 0.25f, 1};
         hud.gameEndTitleText->SetText(tr.Translate("Victory") + "!");
         hud.gameEndMoneyText->SetText("+14");
         hud.gameEndXPText->SetText("+230");
       }},
      {"hud-classes", "English", 1280, 720, "village", [](game::UIManager& hud, game::Translator&) { hud.HideLoadingScreen(); }},
      {"hud-pause", "German", 1280, 720, "village",
       [](game::UIManager& hud, game::Translator& tr) {
         Firefight(hud, tr);
         hud.TogglePause();
       }},
      {"hud-touch", "English", 1170, 540, "village",
       [](game::UIManager& hud, game::Translator& tr) {
         Firefight(hud, tr);
         hud.ShowTouchPanel();
       }},
      {"hud-4x3-russian", "Russian", 1024, 768, "village", Firefight},
      {"hud-arabic", "Arabic", 1280, 720, "village", Firefight},
      {"hud-japanese", "Japanese", 1280, 720, "village", Firefight},
  };
  // Without the variable the pictures go to a temporary directory.
  const char* keep = std::getenv("TARNOVA_SCREENSHOT_DIR");
  const std::string dir = keep ? std::string(keep) : testsupport::MakeTempDir("hud-screens");
  for (const Shot& shot : shots) {
    // The lambda holds a reference to the table entry, so the table has to outlive the run below.
    // Registration comes first because the tool is given just the name.
    engine::render::ScreenRegistry::Register(shot.name, [&shot](engine::render::ScreenContext& ctx, std::string*) {
      Draw(shot, ctx);
      return true;
    });
    engine::render::ScreenshotOptions o;
    o.file = dir + "/" + shot.name + ".png";
    o.mapId = shot.map;
    o.screen = shot.name;
    o.width = shot.width;
    o.height = shot.height;
    o.soldiers = 4;
    o.contentDir = testsupport::ContentDir();
    ASSERT_EQ(engine::render::ScreenshotTool::Run(o), 0) << shot.name;
    // The floor of 10000 bytes catches a picture with next to nothing in it; a missing file makes
    // file_size throw, which also fails the test.
    EXPECT_GT(std::filesystem::file_size(o.file), 10000u) << shot.name;
  }
}
