/*
 * Builds a separate HUD for each pair of language and screen size and measures every text in it
 * that is not empty. The steps have to stay in this order: fill the texts that change during play,
 * switch on the listed panels, run the layout, then compare each text with its rectangle. A text
 * set or a panel opened after the layout would be measured from an outdated state.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/hud/UIManager.h"
#include "tests/game/hud/HudAlone.h"
#include "game/localisation/Language.h"
#include "game/localisation/Translator.h"
#include "tests/support/TestPaths.h"

namespace {

// Leaves out the root's name, because the loop stops at an ancestor without a parent: Mobile under
// Safe Area under Canvas gives "Safe Area/Mobile".
std::string PathOf(engine::Transform& t) {
  std::string p = t.gameObject().name();
  for (engine::Transform* u = t.parent(); u && u->parent(); u = u->parent()) p = u->gameObject().name() + "/" + p;
  return p;
}

}  // namespace

// Every fixed word of the HUD, every menu open, fits its box in every
// language of the table on a 16:9 and a 4:3 screen and a phone, and every
// script has a font.
TEST(HudLabels, FitTheirBoxesInEveryLanguageAndScreenShape) {
  const std::pair<int, int> screens[] = {{1920, 1080}, {1024, 768}, {1170, 540}};
  for (const game::LanguageInfo& lang : game::Languages()) {
    for (auto [w, h] : screens) {
      const std::string name(lang.name);
      hudtest::HudAlone alone(name, w, h);
      game::Translator& tr = alone.tr;
      engine::ui::Canvas& canvas = alone.canvas;
      game::UIManager* hud = alone.hud;
      hud->HideLoadingScreen();
      hud->ShowClock(30, false, 0, "village", 2, 5);
      std::string longest;
      // The panel shows one title at a time, so the longest in bytes stands for all four. The + 1
      // counts the exclamation mark that the stored candidate already carries.
      for (const char* key : {"Victory", "Defeat", "Tie", "Your Score"})
        if (tr.Translate(key).size() + 1 > longest.size()) longest = tr.Translate(key) + "!";
      hud->gameEndTitleText->SetText(longest);
      hud->SetOutOfBounds(true, 9);
      for (const char* path : {"Leaderboards", "Pause", "Change Weapon", "Safe Area/Mobile", "Safe Area/HMG Reminder",
                               "Safe Area/Tank Reminder", "Safe Area/Mobile/Vehicle", "Safe Area/Mobile/HMG"})
        hud->gameObject().transform().Find(path)->gameObject().SetActive(true);
      canvas.Layout();
      engine::ui::DrawList list;
      canvas.BuildDrawList(list);
      const float scale = canvas.scaleFactor();
      for (engine::ui::Text* t : hud->gameObject().GetComponentsInChildren<engine::ui::Text>()) {
        if (t->text().empty()) continue;
        const engine::ui::UiRect& r = t->rectTransform()->rect();
        const auto& laid = t->layout();
        const std::string where = name + " " + std::to_string(w) + "x" + std::to_string(h) + " " +
                                  PathOf(t->transform()) + " \"" + t->text() + "\"";
        // Laid-out sizes are divided by the canvas scale to match the rectangle's units, with one
        // unit of overshoot allowed. At scale 0.5 a text laid out 100 wide counts as 200 and needs
        // a rectangle of at least 199.
        EXPECT_LE(laid.width / scale, r.width + 1) << where;
        EXPECT_LE(laid.height / scale, r.height + 1) << where;
        EXPECT_EQ(laid.missingGlyphs, 0) << where;
      }
    }
  }
}
