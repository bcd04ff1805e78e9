#pragma once
// Checks an interface screen document (content/ui/screens/NAME.json) before
// any widget is made, so what the widget builder sees is well-formed. The
// format is described in engine/ui/ScreenLoader.h.
//
// A node that is not an object, is nested more than 32 deep, has an unknown
// type, children that are not a list, or a numeric field that is not a number
// or lies outside its range is logged as an error naming its path
// ("screen Pause/Resume: ...") and left out with its children; the rest of
// the screen loads. Ranges: fontSize 1 to 500, lineSpacing 0 to 10,
// fillAmount 0 to 1, slider min, max and value and dropdown value within one
// million (a slider's min at most its max), characterLimit and contentHeight
// 0 to 100000, pos and size within 100000, anchorMin and anchorMax 0 to 1,
// pivot -10 to 10; on the screen, referenceResolution 1 to 16384 and match
// 0 to 1.
#include <optional>

#include <nlohmann/json.hpp>

namespace engine::content {

class ScreenDocument {
 public:
  static constexpr int kMaxDepth = 32;
  // The screen without the nodes that cannot be built, or nullopt (logged)
  // when the document is not a screen.
  static std::optional<nlohmann::json> Check(const nlohmann::json& screen);
};

}  // namespace engine::content
