#pragma once
// Builds the standard widgets as small object trees (a button with its
// label, a slider with fill and handle, ...), for the screen loader and for
// code that makes interface on the fly.
#include <string>

#include "engine/ui/Color.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace engine::ui {

class Button;
class Canvas;
class Dropdown;
class InputField;
class ScrollRect;
class Slider;
class Text;
class Toggle;

struct UiTheme {
  Color panel{0.08f, 0.1f, 0.12f, 0.85f};
  Color button{0.2f, 0.23f, 0.28f, 1};
  Color accent{0.95f, 0.6f, 0.1f, 1};
  Color field{0.05f, 0.06f, 0.08f, 0.9f};
  Color text = Color::White();
  Color placeholder{0.6f, 0.6f, 0.65f, 1};
  std::string boxSprite = "box";  // rounded box, 9-sliced
};

class UiFactory {
 public:
  // The interface root: an object named "Canvas" with its Canvas component.
  static Canvas& CreateCanvas(World& world, int screenWidth, int screenHeight);
  // An object with a rectangle (centre-anchored, 100 x 100).
  static GameObject& CreateElement(World& world, GameObject* parent, const std::string& name);
  static Text& CreateText(World& world, GameObject* parent, const std::string& name, const std::string& text,
                          float fontSize = 24);
  static Button& CreateButton(World& world, GameObject* parent, const std::string& name, const std::string& label,
                              float fontSize = 26);
  static Toggle& CreateToggle(World& world, GameObject* parent, const std::string& name, const std::string& label,
                              float fontSize = 24);
  static Slider& CreateSlider(World& world, GameObject* parent, const std::string& name);
  static Dropdown& CreateDropdown(World& world, GameObject* parent, const std::string& name, float fontSize = 24);
  static InputField& CreateInputField(World& world, GameObject* parent, const std::string& name,
                                      const std::string& placeholder, float fontSize = 24);
  static ScrollRect& CreateScrollView(World& world, GameObject* parent, const std::string& name);

  static UiTheme& theme();
};

}  // namespace engine::ui
