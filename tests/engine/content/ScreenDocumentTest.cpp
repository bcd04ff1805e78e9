/*
 * Checks how a screen description is cleaned before use. ScreenDocument::Check returns a copy
 * without the nodes that break a rule and logs one error for each, so the rest of the screen can
 * still be shown. A fault in the screen's own settings yields no document at all.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/ScreenDocument.h"
#include "engine/core/Log.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::content::ScreenDocument;
using nlohmann::json;

TEST(ScreenDocument, NodesThatCannotBeBuiltAreLeftOutWithTheirPathAndField) {
  LogCapture log;
  log.Silence();
  const auto checked = ScreenDocument::Check(json::parse(R"({"name": "S", "children": [
    {"name": "Huge", "type": "text", "fontSize": 1e9, "children": [{"name": "Lost"}]},
    {"name": "Upside", "type": "slider", "min": 5, "max": 1},
    {"name": "Far", "type": "panel", "pos": [0, 1e7]},
    {"name": "Word", "type": "input", "characterLimit": "ten"},
    {"name": "Box", "children": [{"name": "Deep", "type": "button", "anchorMin": [0, 2]}, {"name": "Fine"}]}]})"));
  ASSERT_TRUE(checked);
  const json& kids = (*checked)["children"];
  // Four of the five children go. 'Lost' has no fault of its own but goes with its parent 'Huge',
  // while 'Box' stays and loses just 'Deep'.
  ASSERT_EQ(kids.size(), 1u);
  EXPECT_EQ(kids[0]["name"], "Box");
  ASSERT_EQ(kids[0]["children"].size(), 1u);
  EXPECT_EQ(kids[0]["children"][0]["name"], "Fine");
  for (const char* line : {"screen S/Huge: field 'fontSize': must be from 1 to 500",
                           "screen S/Upside: field 'min': must not be above max",
                           "screen S/Far: field 'pos': must be from -100000 to 100000",
                           "screen S/Word: field 'characterLimit': expected a number",
                           "screen S/Box/Deep: field 'anchorMin': must be from 0 to 1"})
    EXPECT_TRUE(log.Contains(LogLevel::Error, line)) << line;
  // Five bad nodes, five messages: dropping 'Lost' along with its parent must not add a sixth.
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 5);

  // This screen has no name, so the log line below calls it 'Screen'.
  EXPECT_FALSE(ScreenDocument::Check(json::parse(R"({"referenceResolution": [0, 1080]})")));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "screen Screen: field 'referenceResolution': must be from 1 to 16384"));
}
