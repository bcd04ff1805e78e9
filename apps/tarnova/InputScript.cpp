/*
 * Turns a text script into commands sorted by time and hands them out as the clock reaches them.
 * Parse takes one command a line and gives up at the first bad one, naming the script and line in
 * the error. Load reads a file and passes its text to Parse. NextDue and Due move the same cursor,
 * which only goes forward, so a command is given out once whichever of them is called.
 */
#include "apps/tarnova/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace client {

namespace {

std::string Trim(std::string_view s) {
  // The carriage return counts as blank because getline removes only the line feed, so files with
  // CRLF line ends parse alike.
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return std::string(s.substr(b, e - b + 1));
}

std::optional<double> Number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be one finite number: "1.5s" leaves a rest and is refused, and so is
  // "inf", which from_chars itself accepts.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// "X,Y" with no space inside.
std::optional<engine::Vec2> Pair(std::string_view s) {
  const auto comma = s.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto x = Number(s.substr(0, comma));
  // A third number is refused here: for "1,2,3" this part is "2,3", which Number does not take.
  const auto y = Number(s.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return engine::Vec2(static_cast<float>(*x), static_cast<float>(*y));
}

// Numbers separated by commas with no space inside; empty unless exactly `count`.
std::vector<double> Numbers(std::string_view s, std::size_t count) {
  std::vector<double> out;
  while (out.size() < count) {
    const auto comma = s.find(',');
    // Without a comma the count is npos, so substr takes all that is left as the last number.
    const auto v = Number(s.substr(0, comma));
    if (!v) return {};
    out.push_back(*v);
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
    if (out.size() == count) return {};  // more than asked for
  }
  // Too few numbers end here: "1,2" with a count of 4 leaves the loop with two.
  if (out.size() != count) return {};
  return out;
}

// Splits off the first word; the rest is trimmed.
std::pair<std::string, std::string> FirstWord(const std::string& s) {
  const auto space = s.find_first_of(" \t");
  if (space == std::string::npos) return {s, ""};
  return {s.substr(0, space), Trim(std::string_view(s).substr(space))};
}

}  // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, const std::string& name,
                                              const ActionCheck& knownAction, std::string* error) {
  InputScript script;
  std::istringstream in(text);
  std::string raw;
  int lineNumber = 0;
  // Returns nullopt so that a caller can report and leave Parse in one statement.
  auto fail = [&](const std::string& why) {
    if (error) *error = name + ":" + std::to_string(lineNumber) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(in, raw)) {
    ++lineNumber;
    const auto hash = raw.find('#');
    // A # cuts the line wherever it stands, so typed text, widget names and file names cannot
    // contain one.
    const std::string line = Trim(hash == std::string::npos ? raw : raw.substr(0, hash));
    if (line.empty()) continue;
    const auto [timeText, afterTime] = FirstWord(line);
    const auto time = Number(timeText);
    if (!time || *time < 0) return fail("'" + timeText + "' is not a time in seconds");
    const auto [verb, rest] = FirstWord(afterTime);
    ScriptCommand c;
    c.time = *time;
    c.line = lineNumber;
    auto action = [&](const std::string& a) -> bool {
      c.action = a;
      // Without a check function any name that is not empty passes.
      return !a.empty() && (!knownAction || knownAction(a));
    };
    if (verb == "press" || verb == "release") {
      c.kind = verb == "press" ? ScriptCommand::Kind::Press : ScriptCommand::Kind::Release;
      if (!action(rest)) return fail(rest.empty() ? verb + " needs an action" : "no action named '" + rest + "'");
    } else if (verb == "value") {
      c.kind = ScriptCommand::Kind::Value;
      // The split is at the last blank, so an action name may contain blanks: "Move Player 0,1"
      // gives the action "Move Player" and the value (0, 1).
      const auto space = rest.find_last_of(" \t");
      const auto pair = space == std::string::npos ? std::nullopt : Pair(rest.substr(space + 1));
      if (!pair) return fail("value wants an action and X,Y");
      c.value = *pair;
      const std::string a = Trim(std::string_view(rest).substr(0, space));
      if (!action(a)) return fail("no action named '" + a + "'");
    } else if (verb == "look") {
      c.kind = ScriptCommand::Kind::Look;
      const auto pair = Pair(rest);
      if (!pair) return fail("look wants DX,DY");
      c.value = *pair;
    } else if (verb == "teleport") {
      c.kind = ScriptCommand::Kind::Teleport;
      const std::vector<double> v = Numbers(rest, 4);
      if (v.empty()) return fail("teleport wants X,Y,Z,YAW");
      c.place = engine::Vec3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
      c.yaw = static_cast<float>(v[3]);
    } else if (verb == "key") {
      c.kind = ScriptCommand::Kind::Key;
      const auto [keyName, state] = FirstWord(rest);
      c.key = engine::input::KeyFromName(keyName);
      if (c.key == engine::input::Key::None) return fail("no key named '" + keyName + "'");
      if (state != "down" && state != "up") return fail("key wants down or up after the key");
      c.down = state == "down";
    } else if (verb == "screenshot") {
      c.kind = ScriptCommand::Kind::Screenshot;
      if (rest.empty()) return fail("screenshot needs a file");
      // The rest of the line is taken whole, so a path may contain blanks.
      c.file = rest;
    } else if (verb == "click" || verb == "type") {
      c.kind = verb == "click" ? ScriptCommand::Kind::Click : ScriptCommand::Kind::Type;
      if (rest.empty()) return fail(verb == "click" ? "click needs a widget name" : "type needs the text");
      c.text = rest;
    } else if (verb == "quit") {
      c.kind = ScriptCommand::Kind::Quit;
      if (!rest.empty()) return fail("quit takes nothing after it");
    } else {
      return fail(verb.empty() ? "a command must follow the time"
                               : "unknown command '" + verb + "' (press, release, value, look, key, screenshot, click, type, quit, teleport)");
    }
    script.commands_.push_back(std::move(c));
  }
  // NextDue and Due look only at the command under the cursor, so the list must be in time order.
  // The sort is stable to keep commands of equal time in the order of the file, such as a press
  // and a release both at 1.0.
  std::stable_sort(script.commands_.begin(), script.commands_.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
  return script;
}

std::optional<InputScript> InputScript::Load(const std::string& file, const ActionCheck& knownAction,
                                             std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read the input script '" + file + "'";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), file, knownAction, error);
}

std::optional<ScriptCommand> InputScript::NextDue(double now) {
  // Gives one command a call, so the caller can act on it before asking again. With commands at
  // 1.0 and 1.5 and now at 2.0, two calls return them in turn and the third returns nothing.
  if (next_ < commands_.size() && commands_[next_].time <= now) return commands_[next_++];
  return std::nullopt;
}

// Takes everything due at once, in time order; the result is empty when nothing is.
std::vector<ScriptCommand> InputScript::Due(double now) {
  std::vector<ScriptCommand> due;
  while (next_ < commands_.size() && commands_[next_].time <= now) due.push_back(commands_[next_++]);
  return due;
}

}  // namespace client
