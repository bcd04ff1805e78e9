/*
 * Checks that labels, dropdowns and atlas texts in a world follow the translator installed there.
 * The fakes stand in for the real widgets and record what is written to them. Stepping the world
 * starts the translating components, which replace the source texts for the first time. After
 * that, a test changes the language string and calls the static update function, which goes
 * through the widgets registered for that world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/localisation/AtlasText.h"
#include "game/localisation/DropdownTranslator.h"
#include "game/localisation/OptionDropdown.h"
#include "game/localisation/TextLabel.h"
#include "game/localisation/TextTranslator.h"
#include "game/localisation/TranslatedWidgets.h"
#include "game/localisation/Translator.h"

namespace game {
namespace {

// The order of the rows matters: the atlas test expects its texts in table order.
const char* kTable =
    "\"Key\",\"English\",\"Chinese\",\"Spanish\",\"Russian\",\"Polish\",\"French\",\"Japanese\","
    "\"Portuguese\",\"Ukrainian\",\"Korean\",\"German\",\"Vietnamese\",\"Arabic\",\"Hindi\"\n"
    "\"Easy\",\"Easy\",\"简单\",\"Fácil\",\"Легко\",\"Łatwy\",\"Facile\",\"かんたん\",\"Fácil\",\"Легко\","
    "\"쉬움\",\"Leicht\",\"Dễ\",\"سهل\",\"आसान\"\n"
    "\"Medium\",\"Medium\",\"中等\",\"Media\",\"Средне\",\"Średni\",\"Moyen\",\"ふつう\",\"Médio\",\"Середньо\","
    "\"보통\",\"Mittel\",\"Trung bình\",\"متوسط\",\"मध्यम\"\n"
    "\"Hard\",\"Hard\",\"困难\",\"Difícil\",\"Сложно\",\"Trudny\",\"Difficile\",\"むずかしい\",\"Difícil\","
    "\"Складно\",\"어려움\",\"Schwer\",\"Khó\",\"صعب\",\"कठिन\"\n";

class FakeLabel : public engine::Component, public TextLabel {
 public:
  std::string text;
  std::string GetText() const override { return text; }
  void SetText(std::string t) override { text = std::move(t); }
};

// Holds the options in memory and counts refreshes, so a test can tell one refresh per update from
// one per option.
class FakeDropdown : public engine::Component, public OptionDropdown {
 public:
  std::vector<std::string> options;
  int selected = 0;
  std::string caption;
  int refreshes = 0;
  int OptionCount() const override { return static_cast<int>(options.size()); }
  std::string OptionText(int i) const override { return options[static_cast<std::size_t>(i)]; }
  void SetOptionText(int i, std::string t) override { options[static_cast<std::size_t>(i)] = std::move(t); }
  int value() const override { return selected; }
  void SetCaptionText(std::string t) override { caption = std::move(t); }
  void RefreshShownValue() override { ++refreshes; }
};

// The world and the language string are declared before the translator because its initialiser
// uses the one and its callable reads the other. The callable captures this, so a scene must stay
// where it was built.
struct Scene {
  engine::World world;
  std::string language = "German";
  Translator& translator = Translator::Install(world, "unused", [this] { return language; });
  Scene() { translator.UseTableText(kTable); }

  // Sets the source text before the next world step, since the component reads it when it starts.
  // The world owns the label; the reference ends with its object.
  FakeLabel& Label(const std::string& name, const std::string& text) {
    auto& object = world.CreateObject(name);
    auto& label = object.AddComponent<FakeLabel>();
    label.text = text;
    object.AddComponent<TextTranslator>();
    return label;
  }
};

TEST(WidgetsTest, LabelsAreTranslatedAtStartAndAfterALanguageChange) {
  Scene s;
  FakeLabel& easy = s.Label("easy", "Easy");
  FakeLabel& other = s.Label("other", "Not in the table");
  s.world.Step(0.02f);
  EXPECT_EQ(easy.text, "Leicht");
  EXPECT_EQ(other.text, "Not in the table");

  s.language = "Japanese";
  TextTranslator::UpdateTexts(s.world);
  EXPECT_EQ(easy.text, "かんたん");  // from the kept source text, not from "Leicht"

  FakeLabel& gone = s.Label("gone", "Hard");
  s.world.Step(0.02f);
  // Destroys the label between its registration and the next update, the moment at which the list
  // could still refer to it.
  s.world.DestroyImmediate(gone.gameObject());
  s.language = "Russian";
  TextTranslator::UpdateTexts(s.world);  // the destroyed label is skipped
  EXPECT_EQ(easy.text, "Легко");
  // Three labels were registered and one was destroyed, which leaves two.
  EXPECT_EQ(TranslatedWidgets::Of(s.world).allTexts.size(), 2u);

  TranslatedWidgets::Of(s.world).Clear();  // a new menu drops earlier entries
  s.language = "French";
  TextTranslator::UpdateTexts(s.world);
  // The label still exists but is no longer registered, so it keeps its Russian text although the
  // language is now French.
  EXPECT_EQ(easy.text, "Легко");
}

TEST(WidgetsTest, DropdownKeepsItsSelectedOptionAcrossALanguageChange) {
  Scene s;
  auto& object = s.world.CreateObject("difficulty");
  auto& dropdown = object.AddComponent<FakeDropdown>();
  dropdown.options = {"Easy", "Medium", "Hard"};
  // Index 2 is "Hard", so the caption has to follow that option through each language: "Schwer",
  // then "어려움".
  dropdown.selected = 2;
  object.AddComponent<DropdownTranslator>();
  s.world.Step(0.02f);
  EXPECT_EQ(dropdown.options, (std::vector<std::string>{"Leicht", "Mittel", "Schwer"}));
  EXPECT_EQ(dropdown.caption, "Schwer");
  // Three options were rewritten, yet the shown value is refreshed once for the whole pass.
  EXPECT_EQ(dropdown.refreshes, 1);

  s.language = "Korean";
  DropdownTranslator::UpdateDropdowns(s.world);
  EXPECT_EQ(dropdown.options, (std::vector<std::string>{"쉬움", "보통", "어려움"}));
  EXPECT_EQ(dropdown.caption, "어려움");
  EXPECT_EQ(dropdown.refreshes, 2);
}

// Serves both as the label that receives the text and as the component that runs the routine.
class AtlasHolder : public engine::Component, public TextLabel {
 public:
  std::string text = "old";
  std::string GetText() const override { return text; }
  void SetText(std::string t) override { text = std::move(t); }
};

TEST(WidgetsTest, AtlasTextHoldsEveryTextOfTheLanguageAfterTheDelay) {
  Scene s;
  auto& holder = s.world.CreateObject("menu").AddComponent<AtlasHolder>();
  // The language is passed by name and differs from the scene's current German, so the result
  // shows that the argument decides.
  holder.StartRoutine(AtlasText::GenerateAtlasText(s.translator, holder, "Arabic", 0.1f));
  s.world.Step(0.05f);
  EXPECT_EQ(holder.text, "old");
  // Two steps of 0.05 add up to the delay of 0.1; after the first one the old text must still be
  // there.
  s.world.Step(0.05f);
  // A space follows each text, the last one included, hence the trailing space.
  EXPECT_EQ(holder.text, "سهل متوسط صعب ");
}

}  // namespace
}  // namespace game
