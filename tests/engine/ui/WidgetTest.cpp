/*
 * Drives the widgets as a user would: the rig loads a JSON screen, injects mouse, touch, key or
 * gamepad state, and runs a frame of layout, event processing and world step. The tests then read
 * the widgets' values and what their listeners recorded. A press and its release go into separate
 * frames, and held input lasts until a later frame changes it. Other tests cover scrolling,
 * scaling, malformed nodes and the draw list.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFactory.h"

using namespace engine;
using namespace engine::ui;
using engine::input::InputState;
using engine::input::Key;
using engine::input::MouseButton;

namespace {

// A 1920 x 1080 screen (scale 1) with a screen loaded from JSON, driven by
// injected mouse, touch and key events.
struct Rig {
  // Must stay ahead of canvas, whose initializer creates it in this world.
  World world;
  Canvas& canvas = UiFactory::CreateCanvas(world, 1920, 1080);
  InputState input;
  EventSystem events;

  explicit Rig(const char* screen) {
    ScreenLoader::Load(nlohmann::json::parse(screen), world, canvas);
    // An empty frame lays the screen out, so that Centre has rects to work with before the first
    // input.
    Frame([](InputState&) {});
  }
  template <class F>
  void Frame(F inject) {
    // The order matters: BeginFrame opens the frame before events are injected, and Layout runs
    // before Process so that the pointer is tested against current rects.
    input.BeginFrame();
    inject(input);
    canvas.Layout();
    events.Process(input, canvas);
    world.Step(1.f / 60);
  }
  // Rects are in canvas units and the mouse is in pixels, hence the scale factor, which is 1 until
  // a test resizes the screen.
  Vec2 Centre(GameObject& o) { return o.GetComponent<RectTransform>()->rect().center() * canvas.scaleFactor(); }
  // The release frame sets no position, so the pointer stays where it was pressed.
  void Click(Vec2 at) {
    Frame([&](InputState& s) {
      s.SetMousePosition(at);
      s.SetMouseButton(MouseButton::Left, true);
    });
    Frame([&](InputState& s) { s.SetMouseButton(MouseButton::Left, false); });
  }
  void Tap(Vec2 at) {
    // Down and up carry the same finger id, which ties them into one tap.
    Frame([&](InputState& s) { s.TouchDown(3, at); });
    Frame([&](InputState& s) { s.TouchUp(3, at); });
  }
  // The path starts at the screen's name, as in "Menu/Host", or at "Screen" when the JSON gives
  // none. The component must sit on the named object itself, not on a child.
  template <class T>
  T& Get(const char* path) {
    Transform* t = canvas.transform().Find(path);
    EXPECT_TRUE(t) << path;
    return *t->gameObject().GetComponent<T>();
  }
};

// The widgets' centres are 100 units apart, so a click at one centre stays clear of its
// neighbours; the 60 high buttons leave gaps of 40. The stretched panel would cover them all, so
// clicks that still land show that an inactive object does not catch the pointer.
const char* kScreen = R"({"name": "Menu", "children": [
  {"name": "Host", "type": "button", "label": "Host Game", "pos": [0, 300], "size": [300, 60]},
  {"name": "Quit", "type": "button", "label": "Quit", "pos": [0, 200], "size": [300, 60], "interactable": false},
  {"name": "Map", "type": "dropdown", "options": ["desert", "island", "town"], "value": 0, "pos": [0, 100]},
  {"name": "Shadows", "type": "toggle", "label": "Shadows", "pos": [0, 0]},
  {"name": "Volume", "type": "slider", "min": 0, "max": 1, "value": 0.5, "pos": [0, -100], "size": [400, 30]},
  {"name": "Name", "type": "input", "placeholder": "Player", "characterLimit": 5, "pos": [0, -200]},
  {"name": "Hidden", "type": "panel", "active": false, "anchor": "stretch"}
]})";

}  // namespace

TEST(Widgets, ButtonClickDispatchesItsOperationUnlessDisabled) {
  Rig rig(kScreen);
  int host = 0, quit = 0;
  rig.Get<Button>("Menu/Host").onClick.AddListener([&] { ++host; });
  rig.Get<Button>("Menu/Quit").onClick.AddListener([&] { ++quit; });
  rig.Click(rig.Centre(rig.Get<Button>("Menu/Host").gameObject()));
  EXPECT_EQ(host, 1);
  rig.Tap(rig.Centre(rig.Get<Button>("Menu/Host").gameObject()));  // a finger works too
  EXPECT_EQ(host, 2);
  rig.Click(rig.Centre(rig.Get<Button>("Menu/Quit").gameObject()));
  EXPECT_EQ(quit, 0);

  // Pressing on the button and releasing elsewhere is no click.
  const Vec2 c = rig.Centre(rig.Get<Button>("Menu/Host").gameObject());
  rig.Frame([&](InputState& s) {
    s.SetMousePosition(c);
    s.SetMouseButton(MouseButton::Left, true);
  });
  rig.Frame([&](InputState& s) {
    s.SetMousePosition({10, 10});
    s.SetMouseButton(MouseButton::Left, false);
  });
  EXPECT_EQ(host, 2);
  // A hidden button is not found under the pointer.
  rig.Get<Button>("Menu/Host").gameObject().SetActive(false);
  // Uses the centre taken while the button was still visible.
  rig.Click(c);
  EXPECT_EQ(host, 2);
}

TEST(Widgets, DropdownOpensSelectsAndReportsItsValue) {
  Rig rig(kScreen);
  Dropdown& map = rig.Get<Dropdown>("Menu/Map");
  EXPECT_EQ(map.captionText->text(), "desert");
  std::vector<int> changes;
  map.onValueChanged.AddListener([&](int v) { changes.push_back(v); });

  rig.Click(rig.Centre(map.gameObject()));
  ASSERT_TRUE(map.IsExpanded());
  ASSERT_TRUE(map.Item(2));
  rig.Click(rig.Centre(map.Item(2)->gameObject()));
  EXPECT_FALSE(map.IsExpanded());
  EXPECT_EQ(map.value(), 2);
  EXPECT_EQ(map.captionText->text(), "town");
  // The braces make a list holding the single index 2: one notification, not two.
  EXPECT_EQ(changes, std::vector<int>{2});

  // Choosing the same option again does not notify; clicking outside closes the list.
  rig.Click(rig.Centre(map.gameObject()));
  // Option 2 is already the value, so the list of changes stays at one entry.
  rig.Click(rig.Centre(map.Item(2)->gameObject()));
  rig.Click(rig.Centre(map.gameObject()));
  rig.Click({30, 30});
  EXPECT_FALSE(map.IsExpanded());
  EXPECT_EQ(changes.size(), 1u);

  // Options changed by code show after a refresh; values are clamped.
  map.options[2].text = "ville";
  map.RefreshShownValue();
  EXPECT_EQ(map.captionText->text(), "ville");
  // With three options the highest index is 2, so 99 is clamped to 2.
  map.SetValue(99);
  EXPECT_EQ(map.value(), 2);
  // The scene may end with the list open.
  rig.Click(rig.Centre(map.gameObject()));
  EXPECT_TRUE(map.IsExpanded());
}

TEST(Widgets, ToggleSliderAndInputFieldReportChanges) {
  Rig rig(kScreen);
  Toggle& shadows = rig.Get<Toggle>("Menu/Shadows");
  bool lastToggle = false;
  shadows.onValueChanged.AddListener([&](bool on) { lastToggle = on; });
  rig.Click(rig.Centre(shadows.gameObject()));
  EXPECT_TRUE(shadows.isOn());
  EXPECT_TRUE(lastToggle);
  EXPECT_TRUE(shadows.graphic->activeSelf());

  Slider& volume = rig.Get<Slider>("Menu/Volume");
  EXPECT_FLOAT_EQ(volume.value(), 0.5f);
  float lastValue = -1;
  volume.onValueChanged.AddListener([&](float v) { lastValue = v; });
  // At scale 1 this rect can be used directly as mouse positions.
  const UiRect r = volume.gameObject().GetComponent<RectTransform>()->rect();
  // The slider takes its value from the press itself: 100 units into a width of 400, on a range of
  // 0 to 1, gives 0.25.
  rig.Frame([&](InputState& s) {
    s.SetMousePosition({r.x + r.width * 0.25f, r.center().y});
    s.SetMouseButton(MouseButton::Left, true);
  });
  EXPECT_NEAR(lastValue, 0.25f, 0.01f);
  // The button is still held from the frame before, which makes this move a drag; 50 units past
  // the end is clamped to the maximum.
  rig.Frame([&](InputState& s) { s.SetMousePosition({r.xMax() + 50, r.center().y}); });  // dragged past the end
  EXPECT_FLOAT_EQ(volume.value(), 1.f);
  // Ends the drag before the next widget is clicked.
  rig.Frame([&](InputState& s) { s.SetMouseButton(MouseButton::Left, false); });

  InputField& name = rig.Get<InputField>("Menu/Name");
  std::string ended;
  name.onEndEdit.AddListener([&](const std::string& t) { ended = t; });
  rig.Click(rig.Centre(name.gameObject()));
  ASSERT_TRUE(name.isFocused());
  rig.Frame([](InputState& s) { s.AddText("Zoë<b>12"); });  // five characters at most
  // The limit counts characters, not bytes: ë takes two bytes in UTF-8, so these five characters
  // are six bytes long. The rest of the input, "&gt;12", is dropped.
  EXPECT_EQ(name.text(), "Zoë<b");
  // Removes the b, leaving the four characters expected below.
  rig.Frame([](InputState& s) { s.SetKey(Key::Backspace, true); });
  rig.Frame([](InputState& s) {
    s.SetKey(Key::Backspace, false);
    // Enter ends the edit: the listener gets the final text and the field loses its focus.
    s.SetKey(Key::Enter, true);
  });
  EXPECT_EQ(ended, "Zoë<");
  EXPECT_FALSE(name.isFocused());
  EXPECT_EQ(name.textComponent->text(), "Zoë<");
  // Rich text is off, so a typed "<" is shown as it is and cannot start a tag.
  EXPECT_FALSE(name.textComponent->richText);
}

TEST(Widgets, ScrollViewMovesItsContentWithinRange) {
  Rig rig(R"({"children": [{"name": "List", "type": "scroll", "size": [400, 300], "contentHeight": 1000,
              "children": []}]})");
  ScrollRect& s = rig.Get<ScrollRect>("Screen/List");
  rig.canvas.Layout();
  // Content height less view height: 1000 - 300.
  EXPECT_FLOAT_EQ(s.scrollRange(), 700);
  // 1 is the top of the content and 0 the bottom, the reverse of the content's offset, which grows
  // from 0 to 700.
  EXPECT_FLOAT_EQ(s.verticalNormalizedPosition(), 1);
  rig.Frame([&](InputState& in) {
    in.SetMousePosition(rig.Centre(s.gameObject()));
    in.AddScroll({0, -5});
  });
  // Five steps of the wheel move the content 200 units, 40 for each.
  EXPECT_FLOAT_EQ(s.content->anchoredPosition.y, 200);
  s.SetVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(s.content->anchoredPosition.y, 700);
  // Content shorter than the view cannot scroll.
  s.content->sizeDelta.y = 100;
  rig.canvas.Layout();
  rig.Frame([](InputState&) {});
  // The offset was 700; with content of 100 in a view of 300 the range is gone and the offset
  // returns to 0.
  EXPECT_FLOAT_EQ(s.content->anchoredPosition.y, 0);
}

TEST(Widgets, CanvasScalesAndAnchorsFollowTheScreen) {
  Rig rig(R"({"referenceResolution": [1920, 1080], "match": 0.5, "children": [
    {"name": "Bar", "type": "panel", "anchor": "top-stretch", "size": [-40, 100], "pos": [0, -10]}]})");
  // Both axes halve, 960 / 1920 and 540 / 1080, so the scale is 0.5 whatever the match value.
  rig.canvas.SetScreenSize(960, 540);
  rig.canvas.Layout();
  EXPECT_FLOAT_EQ(rig.canvas.scaleFactor(), 0.5f);
  const UiRect bar = rig.Get<Image>("Screen/Bar").gameObject().GetComponent<RectTransform>()->rect();
  // Rects stay in reference units at scale 0.5. A size of -40 on a stretched axis means 40 less
  // than the parent: 1920 - 40 = 1880, centred with 20 on either side. The top edge lies 10 below
  // 1080.
  EXPECT_FLOAT_EQ(bar.x, 20);
  EXPECT_FLOAT_EQ(bar.width, 1880);
  EXPECT_FLOAT_EQ(bar.yMax(), 1070);
  // A safe-area fitter sets anchors from fractions of the screen.
  auto& rt = *rig.Get<Image>("Screen/Bar").gameObject().GetComponent<RectTransform>();
  rt.anchorMin = {0.1f, 0};
  rt.anchorMax = {0.9f, 1};
  rt.sizeDelta = {0, 0};
  rt.anchoredPosition = {0, 0};
  rig.canvas.Layout();
  // With no size or offset of its own the rect is set by the anchors alone: 0.1 x 1920 = 192.
  EXPECT_FLOAT_EQ(rt.rect().x, 192);
  EXPECT_EQ(Canvas::Find(rig.world), &rig.canvas);
}

TEST(Widgets, MalformedScreenNodesAreSkipped) {
  // Made before the rig, whose constructor loads the screen and so writes the messages checked
  // below.
  LogCapture log;
  log.Silence();
  Rig rig(R"({"name": "S", "children": [
    {"name": "Bad", "type": "hologram", "children": [{"name": "Lost", "type": "text"}]},
    {"name": "Ok", "type": "text", "text": "fine", "color": "#nothex"},
    7]})");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "screen S/Bad: unknown type 'hologram'"));
  // An unknown type loses the node, while a bad colour costs a warning and the text is still
  // loaded.
  EXPECT_EQ(rig.canvas.transform().Find("S/Bad"), nullptr);
  EXPECT_EQ(rig.Get<Text>("S/Ok").text(), "fine");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "screen S/Ok: bad colour"));
  // The root must be an object; an array yields no screen.
  EXPECT_EQ(ScreenLoader::Load(nlohmann::json::array(), rig.world, rig.canvas), nullptr);
}

TEST(Widgets, DrawListHoldsTextPanelsAndTheCoinSprite) {
  Rig rig(R"({"children": [
    {"name": "P", "type": "panel", "anchor": "stretch"},
    {"name": "T", "type": "text", "text": "<color=#FF0000>9</color> <sprite=12>", "size": [400, 60]}]})");
  rig.canvas.Layout();
  DrawList list;
  rig.canvas.BuildDrawList(list);
  int glyphQuads = 0;
  bool red = false;
  for (const DrawCommand& c : list.commands())
    if (c.texture.kind == DrawTextureKind::Glyphs) {
      glyphQuads += static_cast<int>(c.indexCount / 6);
      // A quad has 6 indices and 4 vertices, so this finds the first vertex of the command's first
      // quad. A command starting at index 54, for example, begins with quad 9 and vertex 36.
      red |= list.vertices()[c.firstIndex / 6 * 4].color == (Color{1, 0, 0, 1}).Packed();
    }
  // The 9 alone: the space draws no quad, and the coin is not drawn from the glyph texture.
  EXPECT_EQ(glyphQuads, 1);
  EXPECT_TRUE(red);
  ASSERT_EQ(rig.Get<Text>("Screen/T").layout().sprites.size(), 1u);
  // Panel (9 slices), glyph, sprite.
  EXPECT_EQ(list.quadCount(), 9 + 1 + 1);
}

TEST(Widgets, GamepadAndKeysMoveTheSelectionAndSubmit) {
  Rig rig(R"({"children": [
    {"name": "Top", "type": "button", "label": "Top", "pos": [0, 100]},
    {"name": "Middle", "type": "button", "label": "Middle", "pos": [0, 0], "interactable": false},
    {"name": "Bottom", "type": "button", "label": "Bottom", "pos": [0, -100]}]})");
  int top = 0, bottom = 0;
  rig.Get<Button>("Screen/Top").onClick.AddListener([&] { ++top; });
  rig.Get<Button>("Screen/Bottom").onClick.AddListener([&] { ++bottom; });
  // Presses and lets go in two frames, so that the next call counts as a new press. The empty
  // state releases every button.
  auto pad = [&](input::GamepadButton b) {
    rig.Frame([&](InputState& s) {
      input::GamepadState g;
      g.buttons[static_cast<int>(b)] = true;
      s.SetGamepad(g);
    });
    rig.Frame([](InputState& s) { s.SetGamepad({}); });
  };
  pad(input::GamepadButton::DpadDown);  // nothing selected yet: the first widget that responds
  EXPECT_EQ(rig.events.selected(), &rig.Get<Button>("Screen/Top"));
  pad(input::GamepadButton::DpadDown);  // skips the one that does not respond
  EXPECT_EQ(rig.events.selected(), &rig.Get<Button>("Screen/Bottom"));
  pad(input::GamepadButton::South);
  EXPECT_EQ(bottom, 1);
  // Moves from Bottom back past the disabled Middle to Top, which Enter then submits.
  rig.Frame([](InputState& s) { s.SetKey(Key::UpArrow, true); });
  rig.Frame([](InputState& s) {
    s.SetKey(Key::UpArrow, false);
    s.SetKey(Key::Enter, true);
  });
  EXPECT_EQ(top, 1);
}
