/*
 * Checks the timed input scripts that drive the client without a person at the keyboard. Parse
 * turns text into commands sorted by time, asking a caller's function which action names exist,
 * and Due then hands each command out once as the clock passes it. A bad line makes the whole
 * parse fail with the file name, line number and reason.
 */
#include "apps/tarnova/InputScript.h"

#include <gtest/gtest.h>

using client::InputScript;
using client::ScriptCommand;
using Kind = ScriptCommand::Kind;

namespace {

// Stands in for the client's real action list; the match is exact, so "left click" is refused
// below.
bool Known(const std::string& action) {
  return action == "Move" || action == "Left Click" || action == "Right Click" || action == "Look";
}

}  // namespace

TEST(InputScriptTest, ReadsEveryCommandWithNamesCommentsAndTimeOrder) {
  std::string error;
  auto script = InputScript::Parse(
      "# a session\n"
      "\n"
      "2.5 press Left Click   # names keep their spaces\n"
      "3 release Left Click\n"
      "1 value Move 0.5,-1\n"
      "1 look 120,-10\n"
      "4 key leftShift down\n"
      "4.5 key W up\n"
      "5 screenshot shots/first person.png\n"
      "5.5 click Item 2: village\n"
      "5.5 type New Player  \n"
      "6 quit\r\n"
      "7 teleport -171,4.5,-320,90\n",
      "s.txt", Known, &error);
  ASSERT_TRUE(script) << error;
  const auto& c = script->commands();
  // Thirteen lines less the comment and the blank one leave eleven commands.
  ASSERT_EQ(c.size(), 11u);
  // Sorted by time; lines of one time keep their file order.
  EXPECT_EQ(c[0].kind, Kind::Value);
  EXPECT_EQ(c[0].action, "Move");
  EXPECT_FLOAT_EQ(c[0].value.x, 0.5f);
  EXPECT_FLOAT_EQ(c[0].value.y, -1.0f);
  EXPECT_EQ(c[0].line, 5);
  EXPECT_EQ(c[1].kind, Kind::Look);
  EXPECT_FLOAT_EQ(c[1].value.x, 120.0f);
  EXPECT_EQ(c[2].kind, Kind::Press);
  EXPECT_EQ(c[2].action, "Left Click");
  EXPECT_EQ(c[3].kind, Kind::Release);
  EXPECT_EQ(c[4].key, engine::input::Key::LeftShift);
  EXPECT_TRUE(c[4].down);
  EXPECT_EQ(c[5].key, engine::input::Key::W);
  EXPECT_FALSE(c[5].down);
  EXPECT_EQ(c[6].file, "shots/first person.png");
  EXPECT_EQ(c[7].kind, Kind::Click);
  EXPECT_EQ(c[7].text, "Item 2: village");
  EXPECT_EQ(c[8].kind, Kind::Type);
  // The spaces at the end of the line are dropped, while the one inside the text stays.
  EXPECT_EQ(c[8].text, "New Player");
  // This line ends in a carriage return and a newline; the return must be stripped, since quit
  // accepts nothing after it.
  EXPECT_EQ(c[9].kind, Kind::Quit);
  EXPECT_EQ(c[10].kind, Kind::Teleport);
  EXPECT_EQ(c[10].place, engine::Vec3(-171, 4.5f, -320));
  EXPECT_FLOAT_EQ(c[10].yaw, 90.0f);

  // Handed out once each, as their time comes.
  EXPECT_EQ(script->Due(0.5).size(), 0u);
  // A command is due at its exact time: the two at 1 s and the one at 2.5 s come out together, and
  // asking again for the same time gives none.
  EXPECT_EQ(script->Due(2.5).size(), 3u);
  EXPECT_EQ(script->Due(2.5).size(), 0u);
  // The remaining eight of eleven, including the teleport timed after quit: Due itself does not
  // stop at a quit.
  EXPECT_EQ(script->Due(100).size(), 8u);
  EXPECT_TRUE(script->finished());
}

TEST(InputScriptTest, ABadLineIsReportedWithItsNumber) {
  struct Case {
    const char* line;
    const char* says;
  };
  // Some rows differ from valid lines by one detail: "3, 4" fails for its space where "120,-10"
  // passes, and "inf" is refused although number parsers commonly accept it.
  const Case cases[] = {
      {"x press Left Click", "'x' is not a time"},
      {"-1 press Left Click", "'-1' is not a time"},
      {"1.5.2 quit", "not a time"},
      {"1", "a command must follow the time"},
      {"1 jump", "unknown command 'jump'"},
      {"1 press", "press needs an action"},
      {"1 press Fly", "no action named 'Fly'"},
      {"1 release left click", "no action named 'left click'"},
      {"1 value Move", "value wants an action and X,Y"},
      {"1 value Move 1", "value wants an action and X,Y"},
      {"1 value Move 1,y", "value wants an action and X,Y"},
      {"1 value Fly 1,0", "no action named 'Fly'"},
      {"1 look 3", "look wants DX,DY"},
      {"1 look 3, 4", "look wants DX,DY"},
      {"1 key nokey down", "no key named 'nokey'"},
      {"1 key w", "key wants down or up"},
      {"1 key w sideways", "key wants down or up"},
      {"1 screenshot", "screenshot needs a file"},
      {"1 quit now", "quit takes nothing"},
      {"1 click", "click needs a widget name"},
      {"1 type", "type needs the text"},
      {"1 teleport 1,2,3", "teleport wants X,Y,Z,YAW"},
      {"1 teleport 1,2,3,4,5", "teleport wants X,Y,Z,YAW"},
      {"1 teleport 1,2,x,4", "teleport wants X,Y,Z,YAW"},
      {"inf quit", "not a time"},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::string text = "# first line is fine\n0 quit\n" + std::string(c.line) + "\n";
    EXPECT_FALSE(InputScript::Parse(text, "play.txt", Known, &error)) << c.line;
    // rfind with position 0 can match only at the start, so this tests that the message begins
    // with file and line.
    EXPECT_EQ(error.rfind("play.txt:3: ", 0), 0u) << c.line << " -> " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.line << " -> " << error;
  }
}

TEST(InputScriptTest, AMissingFileIsAnError) {
  std::string error;
  EXPECT_FALSE(InputScript::Load("/nonexistent/script.txt", Known, &error));
  // The message must name the path, as there is no line to point to.
  EXPECT_NE(error.find("/nonexistent/script.txt"), std::string::npos);
}
