#pragma once
// A scripted session for play tests, demos and benchmarks: one command a
// line, times in seconds since the script started (in the menu: its first
// drawn frame; one script runs across the menu, its matches and the returns
// to the menu, on that one clock).
//   2.5 press Left Click        an action held (names may have spaces)
//   3 release Left Click
//   1 value Move 0,1            a 2-vector action held at a value until changed
//   4 look 120,-10              one pointer delta
//   5 key w down                a key by its binding name, down or up
//   6 screenshot shots/a.png    the next drawn frame into a PNG
//   7 click Start Button        a click on the named widget of the current screen
//   8 type village              text typed into the focused input field
//   9 quit                      closes the current window (a match returns to the menu)
//   10 teleport -171,4,-320,90  puts the player at X,Y,Z facing YAW (a hosted match
//                               only: demos and screenshots start beside a vehicle)
// "#" starts a comment; blank lines are skipped. Commands run in time order
// (lines of one time in file order).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/input/Key.h"

namespace client {

struct ScriptCommand {
  enum class Kind { Press, Release, Value, Look, Key, Screenshot, Click, Type, Quit, Teleport };
  double time = 0;
  Kind kind = Kind::Quit;
  std::string action;  // Press, Release, Value
  engine::Vec2 value{0, 0};  // Value, Look
  engine::Vec3 place{0, 0, 0};  // Teleport, with `yaw`
  float yaw = 0;
  engine::input::Key key = engine::input::Key::None;
  bool down = false;  // Key
  std::string file;   // Screenshot
  std::string text;   // Click: the widget's name; Type: the text
  int line = 0;
};

class InputScript {
 public:
  // Whether an action name exists (unknown names are errors); null accepts any.
  using ActionCheck = std::function<bool(const std::string& action)>;

  // nullopt with *error ("NAME:LINE: what is wrong") at the first bad line.
  static std::optional<InputScript> Parse(const std::string& text, const std::string& name,
                                          const ActionCheck& knownAction, std::string* error);
  static std::optional<InputScript> Load(const std::string& file, const ActionCheck& knownAction,
                                         std::string* error);

  const std::vector<ScriptCommand>& commands() const { return commands_; }
  // The commands due by `now` not handed out before, in order.
  std::vector<ScriptCommand> Due(double now);
  // The next command due by `now` not handed out before, if any.
  std::optional<ScriptCommand> NextDue(double now);
  bool finished() const { return next_ >= commands_.size(); }

 private:
  std::vector<ScriptCommand> commands_;
  std::size_t next_ = 0;
};

}  // namespace client
