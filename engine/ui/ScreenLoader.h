#pragma once
// Builds an interface screen from a content file (content/ui/NAME.json), so
// panels are data:
//   {"name": "pause", "referenceResolution": [1920, 1080], "match": 0.5,
//    "children": [{"name": "Pause Panel", "type": "panel", "anchor": "stretch",
//                  "color": "#000000AA", "children": [
//       {"name": "Resume", "type": "button", "label": "Resume", "pos": [0, 40], "size": [300, 64]}]}]}
// Types: empty, panel, image, rawimage, text, button, toggle, slider,
// dropdown, input, scroll. Placement: "anchor" (a preset: stretch, center,
// top, bottom, left, right, top-left, top-right, bottom-left, bottom-right,
// top-stretch, bottom-stretch) or "anchorMin"/"anchorMax"/"pivot", then
// "pos" and "size". Widget fields: text, fontSize, align, valign, wrap,
// textColor, color, sprite, label, isOn, min, max, value, wholeNumbers,
// options, placeholder, characterLimit, contentType, contentHeight,
// active, interactable, raycastTarget. A malformed node (see
// engine/content/ScreenDocument.h for the checks and the numeric ranges) is
// logged and left out with its children; the rest of the screen loads.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace engine::ui {

class Canvas;

class ScreenLoader {
 public:
  // Adds the screen's objects under `canvas` (its reference resolution and
  // match are taken from the file when given); returns the screen's root
  // object, or nullptr when the document is not a screen.
  static GameObject* Load(const nlohmann::json& screen, World& world, Canvas& canvas);
  static GameObject* LoadFile(const std::string& path, World& world, Canvas& canvas);
};

}  // namespace engine::ui
