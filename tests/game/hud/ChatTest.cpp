/*
 * Tests chat at two levels: the composing function on its own, then whole lines sent by a joined
 * client and shown in its HUD panel. The second kind runs on hudtest::Rig, where a line needs some
 * frames to come back, so those tests step or wait before they look.
 */
#include <gtest/gtest.h>

#include "engine/ui/InputField.h"
#include "game/control/OnlinePlayerInputActions.h"
#include "game/hud/ChatPanel.h"
#include "tests/game/hud/HudFixture.h"

using engine::input::Key;

TEST(Chat, TheHostComposesTheLineWithoutTagsMarkersOrExcess) {
  struct Case {
    const char* text;
    std::string said;  // after the name and ": "
  } cases[] = {
      {"hello", "hello"},
      {"<color=#FF0000>red</color> <b>bold", "red bold"},
      {"`Victory` is ours", "Victory is ours"},
      {"  \t ", ""},
      {"<sprite=12>", ""},
      {"line\nbreak", "linebreak"},
  };
  // Composing a single "x" and cutting it off gives whatever stands before the text, so the cases
  // do not depend on how the name is formatted.
  const std::string name = game::MultiplayerPlayer::ComposeChatLine("Anna", 0, "x");
  const std::string prefix = name.substr(0, name.size() - 1);
  for (const Case& c : cases) {
    const std::string line = game::MultiplayerPlayer::ComposeChatLine("Anna", 0, c.text);
    // If nothing is left after cleaning, the whole line is empty, without even the name.
    EXPECT_EQ(line, c.said.empty() ? "" : prefix + c.said) << c.text;
  }
  // 120 characters at most, counted in characters, not bytes.
  std::string longText;
  for (int i = 0; i < 200; ++i) longText += "ж";
  const std::string line = game::MultiplayerPlayer::ComposeChatLine("Anna", 0, longText);
  // This letter takes two bytes in UTF-8, so 120 characters are 240 bytes.
  EXPECT_EQ(line.size() - prefix.size(), 120u * 2);
}

TEST(Chat, LinesArePacedShownInThePanelAndNeverInTheFeed) {
  hudtest::Rig rig;
  game::UIManager& hud = *rig.hud;
  hud.ChooseClass(0);
  rig.Step(5);
  const std::string feed = hud.messagesText->text();
  game::ChatPanel& chat = *hud.chat;
  // All five go out without a frame between them; m0 to m2 pass, and m3 and m4 are dropped, not
  // delayed, since "later" is the fourth line.
  for (int i = 0; i < 5; ++i) rig.Me()->CmdChat("m" + std::to_string(i));
  rig.Seconds(0.5f);
  ASSERT_EQ(chat.lines().size(), 3u);  // the burst of three
  EXPECT_NE(chat.lines().back().find("Tester"), std::string::npos);
  EXPECT_NE(chat.lines().back().find(": m2"), std::string::npos);
  rig.Seconds(0.6f);
  rig.Me()->CmdChat("later");
  rig.Seconds(0.3f);
  ASSERT_EQ(chat.lines().size(), 4u);
  EXPECT_NE(chat.lines().back().find(": later"), std::string::npos);
  EXPECT_EQ(hud.messagesText->text(), feed);

  // The panel keeps the last eight.
  for (int i = 0; i < 10; ++i) hud.ShowChat("line " + std::to_string(i));
  ASSERT_EQ(chat.lines().size(), 8u);
  EXPECT_EQ(chat.lines().front(), "line 2");
}

TEST(Chat, TypingTakesTheKeyboardFromTheSoldierUntilSent) {
  hudtest::Rig rig;
  game::UIManager& hud = *rig.hud;
  hud.ChooseClass(0);
  rig.Step(5);
  game::ChatPanel& chat = *hud.chat;
  rig.Tap(Key::Enter);
  ASSERT_TRUE(chat.typing());
  EXPECT_FALSE(rig.inputs->actions().Player().enabled());
  rig.Key(Key::W, true);
  // Key and text land in the same frame, so W is held while typing and still must not move the
  // soldier.
  rig.Queue([](engine::input::InputState& s) { s.AddText("wt"); });
  rig.Step();
  EXPECT_EQ(rig.inputs->ReadVector2("Move"), engine::Vec2(0, 0));
  EXPECT_TRUE(hud.showChat);  // "t" typed is text, not the chat key
  EXPECT_EQ(chat.input->text(), "wt");
  // W is released before Enter gives the keyboard back, so no movement key is held at that moment.
  rig.Key(Key::W, false);
  rig.Tap(Key::Enter);
  EXPECT_FALSE(chat.typing());
  EXPECT_TRUE(rig.inputs->actions().Player().enabled());
  ASSERT_TRUE(rig.RunUntil([&] { return !chat.lines().empty(); }, 1));
  EXPECT_NE(chat.lines().back().find(": wt"), std::string::npos);
  // "Chat" hides the panel.
  rig.Tap(Key::T);
  EXPECT_FALSE(hud.showChat);
  EXPECT_FALSE(rig.Find("Safe Area/Chat").activeSelf());
}
