/*
 * Show builds a blocker and a list of buttons as temporary objects directly under the canvas, and
 * Hide destroys them. A press on the blocker only hides the list; a press on an item hides it and
 * then sets the value. The list handle doubles as the expanded state, so there is no separate flag
 * to keep in step.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

int Dropdown::Clamp(int v) const {
  return options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValueWithoutNotify(int v) {
  value_ = Clamp(v);
  RefreshShownValue();
}

// Compares after clamping, so asking for 9 among three options while 2 is selected notifies
// nobody.
void Dropdown::SetValue(int v) {
  const int old = value_;
  SetValueWithoutNotify(v);
  if (value_ != old) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
  // `options` is public and may have shrunk since the value was set, so the index is clamped again
  // before use.
  value_ = Clamp(value_);
  if (captionText) captionText->SetText(options.empty() ? "" : options[static_cast<size_t>(value_)].text);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) options.push_back({t, ""});
}

// Leaves the caption as it was; RefreshShownValue or a value setter updates it.
void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
}

bool Dropdown::IsExpanded() const { return list_.get() != nullptr; }

Button* Dropdown::Item(int i) const {
  if (i < 0 || i >= static_cast<int>(items_.size())) return nullptr;
  return items_[static_cast<size_t>(i)].get();
}

void Dropdown::Show() {
  if (IsExpanded() || !IsInteractable() || options.empty()) return;
  Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
  auto* own = gameObject().GetComponent<RectTransform>();
  if (!canvas || !own) return;
  World& w = world();
  GameObject& root = canvas->gameObject();

  GameObject& blocker = w.CreateObject("Blocker", &root);
  blocker.AddComponent<RectTransform>().Stretch();
  // Zero alpha makes AddQuad skip the quad, yet the image is still a raycast target by default, so
  // the invisible blocker catches presses.
  blocker.AddComponent<Image>().color = Color::Clear();
  blocker.AddComponent<Button>().onClick.AddListener([this] { Hide(); });
  blocker_ = &blocker;

  // Below the dropdown, or above it when there is no room below.
  const UiRect r = own->rect();
  const float height = itemHeight * static_cast<float>(options.size());
  GameObject& list = w.CreateObject("Dropdown List", &root);
  auto& lrt = list.AddComponent<RectTransform>();
  // Anchored to the canvas's bottom-left corner, so the position can be given in the same
  // coordinates as `r`.
  lrt.anchorMin = lrt.anchorMax = {0, 0};
  const float canvasHeight = canvas->size().y;
  // Three items of 44 need 132: with r.y at 100 they do not fit below, so the space above is
  // tried. If neither fits, the list hangs from its top edge: height 300 in a canvas of 400 puts
  // the top at 350 and the bottom at 50, while a list taller than the canvas starts at the
  // canvas's top.
  const bool below = r.y - height >= 0;
  const bool above = r.yMax() + height <= canvasHeight;
  lrt.pivot = below || !above ? Vec2{0, 1} : Vec2{0, 0};
  if (below) lrt.anchoredPosition = {r.x, r.y};
  else if (above) lrt.anchoredPosition = {r.x, r.yMax()};
  else lrt.anchoredPosition = {r.x, std::min(canvasHeight, (canvasHeight + height) * 0.5f)};  // too tall either way: centred
  lrt.sizeDelta = {r.width, height};
  list.AddComponent<Image>().color = listColor;
  list_ = &list;

  items_.clear();
  for (size_t i = 0; i < options.size(); ++i) {
    GameObject& item = w.CreateObject("Item " + std::to_string(i) + ": " + options[i].text, &list);
    auto& irt = item.AddComponent<RectTransform>();
    // Items hang from the list's top edge: at the default height of 44, item 2 sits at -88 and is
    // 42 tall, which leaves a gap of 2.
    irt.anchorMin = {0, 1};
    irt.anchorMax = {1, 1};
    irt.pivot = {0.5f, 1};
    irt.anchoredPosition = {0, -itemHeight * static_cast<float>(i)};
    irt.sizeDelta = {-4, -2};
    irt.sizeDelta.y = itemHeight - 2;
    item.AddComponent<Image>().color = static_cast<int>(i) == value_ ? selectedItemColor : itemColor;
    auto& button = item.AddComponent<Button>();
    const int index = static_cast<int>(i);
    button.onClick.AddListener([this, index] {
      // Hiding first means onValueChanged listeners find the list closed.
      Hide();
      SetValue(index);
    });
    items_.push_back(&button);

    GameObject& label = w.CreateObject("Item Label", &item);
    auto& trt = label.AddComponent<RectTransform>();
    trt.Stretch();
    trt.sizeDelta = {-24, 0};
    auto& t = label.AddComponent<Text>();
    t.SetText(options[i].text);
    t.fontSize = itemFontSize;
    t.color = itemTextColor;
    t.verticalAlignment = VAlign::Middle;
    t.wrap = false;
  }
  // Resolves the new rectangles now instead of at the next layout pass.
  canvas->Layout();
}

// Does nothing harmful when already closed, so OnDisable and OnDestroy can both call it.
void Dropdown::Hide() {
  for (Handle<GameObject>* h : {&list_, &blocker_})
    if (GameObject* o = h->get()) {
      o->SetActive(false);
      world().Destroy(*o);
    }
  list_.reset();
  blocker_.reset();
  items_.clear();
}

void Dropdown::OnPointerClick(const PointerEventData&) {
  if (IsExpanded()) Hide();
  else Show();
}

// Unlike a click, submitting does not toggle: Show returns early while the list is open.
void Dropdown::OnSubmit() { Show(); }

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  // The list and blocker hang under the canvas, not under this object, so disabling the dropdown
  // would not hide them by itself.
  Hide();
}

}  // namespace engine::ui
