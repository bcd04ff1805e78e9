/*
 * Assembles widgets from game objects: each builder makes a root element, gives it a default size,
 * adds child elements and images, then attaches the behaviour component and hands it pointers to
 * the parts it drives. Colours are copied from the shared theme while building, so a theme change
 * affects only widgets made afterwards. Within a widget one root image takes the pointer, and the
 * decorative images above it opt out of hit tests.
 */
#include "engine/ui/UiFactory.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {
namespace {

// Stretches the element over its parent, leaving `inset` free on each side. With stretched anchors
// sizeDelta is added to the parent's size, so an inset of 8 becomes -16. Stretch resets the
// anchors, so callers that want other anchors set them after this call.
RectTransform& Fill(GameObject& o, Vec2 inset = {0, 0}) {
  auto& rt = *o.GetComponent<RectTransform>();
  rt.Stretch();
  rt.sizeDelta = -2.f * inset;
  return rt;
}

Image& Box(GameObject& o, const Color& c) {
  auto& img = o.AddComponent<Image>();
  img.color = c;
  img.sprite = UiFactory::theme().boxSprite;
  return img;
}

}  // namespace

// One mutable theme for the process, built on first use; callers may edit it through the reference
// before creating widgets.
UiTheme& UiFactory::theme() {
  static UiTheme t;
  return t;
}

Canvas& UiFactory::CreateCanvas(World& world, int w, int h) {
  GameObject& o = world.CreateObject("Canvas");
  o.AddComponent<RectTransform>().Stretch();
  auto& c = o.AddComponent<Canvas>();
  c.SetScreenSize(w, h);
  return c;
}

// The other widget builders start here and dereference the RectTransform without a check, so it
// has to be added before the object is returned.
GameObject& UiFactory::CreateElement(World& world, GameObject* parent, const std::string& name) {
  GameObject& o = world.CreateObject(name, parent);
  o.AddComponent<RectTransform>();
  return o;
}

Text& UiFactory::CreateText(World& world, GameObject* parent, const std::string& name, const std::string& text,
                            float fontSize) {
  GameObject& o = CreateElement(world, parent, name);
  auto& t = o.AddComponent<Text>();
  t.SetText(text);
  t.fontSize = fontSize;
  t.color = theme().text;
  return t;
}

Button& UiFactory::CreateButton(World& world, GameObject* parent, const std::string& name, const std::string& label,
                                float fontSize) {
  GameObject& o = CreateElement(world, parent, name);
  o.GetComponent<RectTransform>()->sizeDelta = {240, 60};
  Box(o, theme().button);
  auto& b = o.AddComponent<Button>();
  Text& t = CreateText(world, &o, "Text", label, fontSize);
  // Leaves 8 units free at the left and right: a 240-unit button gives its label 224.
  Fill(t.gameObject(), {8, 0});
  t.alignment = HAlign::Center;
  t.verticalAlignment = VAlign::Middle;
  t.wrap = false;
  return b;
}

Toggle& UiFactory::CreateToggle(World& world, GameObject* parent, const std::string& name, const std::string& label,
                                float fontSize) {
  GameObject& o = CreateElement(world, parent, name);
  o.GetComponent<RectTransform>()->sizeDelta = {300, 44};
  auto& hit = o.AddComponent<Image>();
  hit.color = Color::Clear();  // the whole row takes the click
  GameObject& bg = CreateElement(world, &o, "Background");
  auto& brt = *bg.GetComponent<RectTransform>();
  // Both anchors sit on the middle of the row's left edge, and the pivot matches, so the 36-unit
  // box keeps its size and place when the row is resized.
  brt.anchorMin = brt.anchorMax = {0, 0.5f};
  brt.pivot = {0, 0.5f};
  brt.sizeDelta = {36, 36};
  Box(bg, theme().field).raycastTarget = false;
  GameObject& check = CreateElement(world, &bg, "Checkmark");
  // The mark is inset by 4 on each side of the 36-unit box, so it is 28 units square.
  Fill(check, {4, 4});
  auto& mark = check.AddComponent<Image>();
  mark.sprite = "check";
  mark.color = theme().accent;
  mark.raycastTarget = false;
  Text& t = CreateText(world, &o, "Label", label, fontSize);
  auto& trt = Fill(t.gameObject());
  trt.anchorMin = {0, 0};
  // Narrowing by 48 and moving the centre right by 24 keeps the right edge fixed: in a 300-unit
  // row the label spans 48 to 300, 12 units clear of the box.
  trt.sizeDelta = {-48, 0};
  trt.anchoredPosition = {24, 0};
  t.verticalAlignment = VAlign::Middle;
  t.wrap = false;
  auto& toggle = o.AddComponent<Toggle>();
  toggle.targetGraphic = bg.GetComponent<Image>();
  toggle.graphic = &check;
  // The state is already off; the call is needed to hide the check mark, so it must follow the
  // assignment of `graphic`.
  toggle.SetIsOnWithoutNotify(false);
  return toggle;
}

Slider& UiFactory::CreateSlider(World& world, GameObject* parent, const std::string& name) {
  GameObject& o = CreateElement(world, parent, name);
  o.GetComponent<RectTransform>()->sizeDelta = {300, 30};
  auto& hit = o.AddComponent<Image>();
  // Invisible, but it catches the pointer over the full 300 x 30 area, not just over the thin
  // track.
  hit.color = Color::Clear();
  GameObject& track = CreateElement(world, &o, "Background");
  auto& trt = Fill(track);
  // The track takes the middle 30% of the height, 9 units of the default 30. The fill is a child
  // of the track and so shares that height.
  trt.anchorMin = {0, 0.35f};
  trt.anchorMax = {1, 0.65f};
  Box(track, theme().field).raycastTarget = false;
  GameObject& fill = CreateElement(world, &track, "Fill");
  auto& frt = Fill(fill);
  Box(fill, theme().accent).raycastTarget = false;
  GameObject& handle = CreateElement(world, &o, "Handle");
  auto& hrt = *handle.GetComponent<RectTransform>();
  // Anchored to the left edge over the full height: the width is fixed at 28 and the height
  // follows the slider.
  hrt.anchorMin = {0, 0};
  hrt.anchorMax = {0, 1};
  hrt.sizeDelta = {28, 0};
  auto& himg = handle.AddComponent<Image>();
  himg.sprite = "circle";
  himg.raycastTarget = false;
  auto& s = o.AddComponent<Slider>();
  s.fillRect = &frt;
  s.handleRect = &hrt;
  s.targetGraphic = &himg;
  s.SetValueWithoutNotify(0);
  return s;
}

Dropdown& UiFactory::CreateDropdown(World& world, GameObject* parent, const std::string& name, float fontSize) {
  GameObject& o = CreateElement(world, parent, name);
  o.GetComponent<RectTransform>()->sizeDelta = {300, 50};
  Box(o, theme().button);
  Text& caption = CreateText(world, &o, "Label", "", fontSize);
  auto& crt = Fill(caption.gameObject());
  // In a 300-unit dropdown the caption is 240 wide and centred 14 left of the middle, so it spans
  // 16 to 256. The arrow spans 266 to 288, which leaves a gap of 10 between them.
  crt.sizeDelta = {-60, 0};
  crt.anchoredPosition = {-14, 0};
  caption.verticalAlignment = VAlign::Middle;
  caption.wrap = false;
  GameObject& arrow = CreateElement(world, &o, "Arrow");
  auto& art = *arrow.GetComponent<RectTransform>();
  art.anchorMin = art.anchorMax = {1, 0.5f};
  art.pivot = {1, 0.5f};
  art.anchoredPosition = {-12, 0};
  art.sizeDelta = {22, 22};
  auto& aimg = arrow.AddComponent<Image>();
  aimg.sprite = "arrow-down";
  aimg.raycastTarget = false;
  auto& d = o.AddComponent<Dropdown>();
  d.captionText = &caption;
  d.itemFontSize = fontSize;
  d.selectedItemColor = theme().accent;
  return d;
}

InputField& UiFactory::CreateInputField(World& world, GameObject* parent, const std::string& name,
                                        const std::string& placeholder, float fontSize) {
  GameObject& o = CreateElement(world, parent, name);
  o.GetComponent<RectTransform>()->sizeDelta = {300, 50};
  Box(o, theme().field);
  Text& ph = CreateText(world, &o, "Placeholder", placeholder, fontSize);
  Fill(ph.gameObject(), {12, 0});
  ph.color = theme().placeholder;
  ph.verticalAlignment = VAlign::Middle;
  ph.wrap = false;
  Text& t = CreateText(world, &o, "Text", "", fontSize);
  // The same inset as the placeholder, so typed text starts exactly where the hint did.
  Fill(t.gameObject(), {12, 0});
  t.verticalAlignment = VAlign::Middle;
  t.wrap = false;
  auto& f = o.AddComponent<InputField>();
  f.textComponent = &t;
  f.placeholder = &ph.gameObject();
  return f;
}

ScrollRect& UiFactory::CreateScrollView(World& world, GameObject* parent, const std::string& name) {
  GameObject& o = CreateElement(world, parent, name);
  o.GetComponent<RectTransform>()->sizeDelta = {400, 300};
  o.GetComponent<RectTransform>()->clipChildren = true;
  auto& bg = o.AddComponent<Image>();
  bg.color = theme().panel;
  GameObject& content = CreateElement(world, &o, "Content");
  auto& crt = *content.GetComponent<RectTransform>();
  // Pinned to the top edge with the pivot there too, so extra height extends the content downward.
  // Its width follows the view because the x anchors span it and the x delta is 0.
  crt.anchorMin = {0, 1};
  crt.anchorMax = {1, 1};
  crt.pivot = {0.5f, 1};
  crt.sizeDelta = {0, 300};
  auto& s = o.AddComponent<ScrollRect>();
  s.content = &crt;
  return s;
}

}  // namespace engine::ui
