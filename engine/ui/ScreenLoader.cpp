/*
 * Turns a screen document into a tree of interface objects under a canvas. LoadFile reads and
 * parses the text, Load has ScreenDocument::Check go over it and makes a stretched root, then
 * Build walks the nodes depth first, calling Make for each object before its children, because
 * they need it as parent. Make creates the widget through UiFactory, then applies placement,
 * colour, text and interactability on top of what the factory gave. The small readers at the top
 * share one rule: an absent key leaves the default in place.
 */
#include "engine/ui/ScreenLoader.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/content/ContentFiles.h"
#include "engine/content/ScreenDocument.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFactory.h"

namespace engine::ui {
namespace {

using nlohmann::json;

// False means the key is present but is not a pair of numbers; an absent key counts as success. In
// both cases `out` keeps its earlier value, so callers fill it with the default first.
bool Vec(const json& j, const char* key, Vec2& out) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) return false;
  out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
  return true;
}

float Num(const json& j, const char* key, float fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

// Whole numbers from content, clamped so a wild value cannot overflow the cast.
int Int(const json& j, const char* key, int fallback) {
  // The fraction is cut off toward zero, so 2.9 gives 2. Whole numbers within the clamp pass
  // through float exactly.
  const float v = Num(j, key, static_cast<float>(fallback));
  return static_cast<int>(std::clamp(v, -1e6f, 1e6f));
}

bool Flag(const json& j, const char* key, bool fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::string Str(const json& j, const char* key, const std::string& fallback = "") {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Same contract as Vec: true with `out` untouched when the key is absent, false with `out`
// untouched when the value is not a string that ParseHexColor accepts.
bool ColorField(const json& j, const char* key, Color& out) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  auto c = it->is_string() ? ParseHexColor(it->get<std::string>()) : std::nullopt;
  if (!c) return false;
  out = *c;
  return true;
}

// Each preset puts the pivot on the same edge or corner as the anchors, so "pos" [0, 0] sits flush
// inside the parent and "top-right" with "pos" [-20, -20] leaves a gap of 20 units on both sides.
// An unknown name changes nothing and returns false.
bool Anchor(const std::string& preset, RectTransform& rt) {
  struct P {
    const char* name;
    Vec2 min, max, pivot;
  };
  static const P kPresets[] = {
      {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}},   {"center", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
      {"top", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}},    {"bottom", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}},
      {"left", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}},   {"right", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}},
      {"top-left", {0, 1}, {0, 1}, {0, 1}},        {"top-right", {1, 1}, {1, 1}, {1, 1}},
      {"bottom-left", {0, 0}, {0, 0}, {0, 0}},     {"bottom-right", {1, 0}, {1, 0}, {1, 0}},
      {"top-stretch", {0, 1}, {1, 1}, {0.5f, 1}},  {"bottom-stretch", {0, 0}, {1, 0}, {0.5f, 0}},
      {"left-stretch", {0, 0}, {0, 1}, {0, 0.5f}}, {"right-stretch", {1, 0}, {1, 1}, {1, 0.5f}},
  };
  for (const P& p : kPresets)
    if (preset == p.name) {
      rt.anchorMin = p.min;
      rt.anchorMax = p.max;
      rt.pivot = p.pivot;
      // Without this the factory's size would be added to the parent's. The one-sided stretches
      // keep theirs, so give "size" for them: "top-stretch" with [0, 80] is a bar of full width,
      // 80 high.
      if (preset == "stretch") rt.sizeDelta = {0, 0};
      return true;
    }
  return false;
}

// Keys that are absent, and alignment words that are not listed, leave the text's current settings
// alone. A "text" key that holds something other than a string empties the text.
void ApplyText(const json& j, Text& t) {
  if (j.contains("text")) t.SetText(Str(j, "text"));
  t.fontSize = Num(j, "fontSize", t.fontSize);
  const std::string a = Str(j, "align");
  if (a == "center") t.alignment = HAlign::Center;
  else if (a == "right") t.alignment = HAlign::Right;
  else if (a == "left") t.alignment = HAlign::Left;
  const std::string v = Str(j, "valign");
  if (v == "middle") t.verticalAlignment = VAlign::Middle;
  else if (v == "bottom") t.verticalAlignment = VAlign::Bottom;
  else if (v == "top") t.verticalAlignment = VAlign::Top;
  t.wrap = Flag(j, "wrap", t.wrap);
  t.richText = Flag(j, "richText", t.richText);
  t.lineSpacing = Num(j, "lineSpacing", t.lineSpacing);
}

// Looks at direct children only and takes the first that has a Text; nullptr when none has.
Text* LabelOf(GameObject& o) {
  for (Transform* c : o.transform().children())
    if (auto* t = c->gameObject().GetComponent<Text>()) return t;
  return nullptr;
}

// Makes the node's object; nullptr (and a log line) when it cannot.
GameObject* Make(const json& j, World& w, GameObject& parent, const std::string& where) {
  // A node without "type" is a plain element, and a node without "name" is called after its type.
  const std::string type = Str(j, "type", "empty");
  const std::string name = Str(j, "name", type);
  GameObject* o = nullptr;
  if (type == "empty") {
    o = &UiFactory::CreateElement(w, &parent, name);
  } else if (type == "panel" || type == "image") {
    o = &UiFactory::CreateElement(w, &parent, name);
    auto& img = o->AddComponent<Image>();
    // The theme's look goes in first so that an explicit "sprite" here, or "color" further down,
    // can replace it.
    if (type == "panel") {
      img.color = UiFactory::theme().panel;
      img.sprite = UiFactory::theme().boxSprite;
    }
    if (j.contains("sprite")) img.sprite = Str(j, "sprite");
    img.preserveAspect = Flag(j, "preserveAspect", false);
    if (Str(j, "imageType") == "filled") img.type = Image::Type::Filled;
    img.fillAmount = Num(j, "fillAmount", 1);
  } else if (type == "rawimage") {
    o = &UiFactory::CreateElement(w, &parent, name);
    o->AddComponent<RawImage>();
  } else if (type == "text") {
    o = &UiFactory::CreateText(w, &parent, name, "").gameObject();
  } else if (type == "button") {
    o = &UiFactory::CreateButton(w, &parent, name, Str(j, "label"), Num(j, "fontSize", 26)).gameObject();
  } else if (type == "toggle") {
    auto& t = UiFactory::CreateToggle(w, &parent, name, Str(j, "label"), Num(j, "fontSize", 24));
    t.SetIsOnWithoutNotify(Flag(j, "isOn", false));
    o = &t.gameObject();
  } else if (type == "slider") {
    auto& s = UiFactory::CreateSlider(w, &parent, name);
    // The limits and rounding must be set before the value, which is cleaned against them: with
    // "max" 100 and "value" 50, setting the value first would cut it to the slider's default
    // maximum of 1.
    s.minValue = Num(j, "min", 0);
    s.maxValue = Num(j, "max", 1);
    s.wholeNumbers = Flag(j, "wholeNumbers", false);
    s.SetValueWithoutNotify(Num(j, "value", s.minValue));
    o = &s.gameObject();
  } else if (type == "dropdown") {
    auto& d = UiFactory::CreateDropdown(w, &parent, name, Num(j, "fontSize", 24));
    // Entries that are not strings are skipped, which shifts the position of those after them. The
    // list is filled before "value" is applied.
    if (auto it = j.find("options"); it != j.end() && it->is_array())
      for (const json& opt : *it)
        if (opt.is_string()) d.options.push_back({opt.get<std::string>(), ""});
    d.SetValueWithoutNotify(Int(j, "value", 0));
    o = &d.gameObject();
  } else if (type == "input") {
    auto& f = UiFactory::CreateInputField(w, &parent, name, Str(j, "placeholder"), Num(j, "fontSize", 24));
    f.characterLimit = Int(j, "characterLimit", 0);
    const std::string ct = Str(j, "contentType");
    if (ct == "integer") f.contentType = InputField::ContentType::IntegerNumber;
    else if (ct == "decimal") f.contentType = InputField::ContentType::DecimalNumber;
    else if (ct == "alphanumeric") f.contentType = InputField::ContentType::Alphanumeric;
    f.SetTextWithoutNotify(Str(j, "text"));
    o = &f.gameObject();
  } else if (type == "scroll") {
    auto& s = UiFactory::CreateScrollView(w, &parent, name);
    s.content->sizeDelta.y = Num(j, "contentHeight", 300);
    o = &s.gameObject();
  } else {
    Log::Error("screen " + where + ": unknown type '" + type + "'");
    return nullptr;
  }

  auto& rt = *o->GetComponent<RectTransform>();
  // The preset comes first, so explicit "anchorMin", "anchorMax" and "pivot" below override single
  // parts of it. An unknown preset is only logged and the object is still built.
  if (j.contains("anchor") && !Anchor(Str(j, "anchor"), rt))
    Log::Warning("screen " + where + ": unknown anchor '" + Str(j, "anchor") + "'");
  // Starts from the size left by the factory or the preset, so a node without "size" keeps it,
  // including the zero from "stretch".
  Vec2 size = rt.sizeDelta;
  if (!Vec(j, "anchorMin", rt.anchorMin) || !Vec(j, "anchorMax", rt.anchorMax) || !Vec(j, "pivot", rt.pivot) ||
      !Vec(j, "pos", rt.anchoredPosition) || !Vec(j, "size", size))
    Log::Warning("screen " + where + ": a placement is not a pair of numbers");
  rt.sizeDelta = size;

  Color c;
  if (auto* g = o->GetComponent<Graphic>()) {
    // Preloading the present colour means a missing or bad "color" writes the same colour back
    // instead of an unset one.
    c = g->color;
    if (!ColorField(j, "color", c)) Log::Warning("screen " + where + ": bad colour");
    g->color = c;
    g->raycastTarget = Flag(j, "raycastTarget", g->raycastTarget);
  }
  Text* text = o->GetComponent<Text>();
  // These widgets carry their caption on a child object, while a text node has it on itself. That
  // is why "color" means the letters on a text node but the widget's own graphic elsewhere, where
  // the letters use "textColor".
  if (!text && (type == "button" || type == "toggle" || type == "dropdown" || type == "input")) text = LabelOf(*o);
  if (text) {
    if (type == "text") ApplyText(j, *text);
    else text->fontSize = Num(j, "fontSize", text->fontSize);
    Color tc = text->color;
    if (!ColorField(j, type == "text" ? "color" : "textColor", tc)) Log::Warning("screen " + where + ": bad colour");
    text->color = tc;
  }
  // Written even when the key is absent, so a selectable ends up interactable unless the node says
  // false.
  if (auto* s = o->GetComponent<Selectable>()) s->SetInteractable(Flag(j, "interactable", true));
  if (auto* d = o->GetComponent<Dropdown>()) d->RefreshShownValue();
  return o;
}

// Builds a node that ScreenDocument::Check kept, and its children.
void Build(const json& j, World& w, GameObject& parent, const std::string& where) {
  GameObject* o = Make(j, w, parent, where);
  // No object means no parent for the children, so the whole branch is dropped while its siblings
  // still load.
  if (!o) return;
  if (auto it = j.find("children"); it != j.end())
    for (const json& c : *it) Build(c, w, *o, where + "/" + Str(c, "name", "?"));
  // Switched off last, once the whole branch below has been built.
  if (!Flag(j, "active", true)) o->SetActive(false);
}

}  // namespace

GameObject* ScreenLoader::Load(const json& document, World& world, Canvas& canvas) {
  // A refused document returns before anything is created or the canvas is touched. `checked` owns
  // the JSON that `screen` and the nodes below refer to, so it has to live until the building is
  // done.
  const std::optional<json> checked = content::ScreenDocument::Check(document);
  if (!checked) return nullptr;
  const json& screen = *checked;
  const std::string name = Str(screen, "name", "Screen");
  // Read into a copy so that only a complete pair with both sides above zero reaches the canvas.
  // These settings belong to the canvas, not to the screen: they affect everything else on it, and
  // the last screen loaded with its own values wins.
  Vec2 ref = canvas.referenceResolution;
  if (Vec(screen, "referenceResolution", ref) && ref.x > 0 && ref.y > 0) canvas.referenceResolution = ref;
  canvas.matchWidthOrHeight = Num(screen, "match", canvas.matchWidthOrHeight);
  GameObject& root = UiFactory::CreateElement(world, &canvas.gameObject(), name);
  // The root covers the whole canvas, so the anchors of top-level nodes are fractions of the
  // canvas.
  root.GetComponent<RectTransform>()->Stretch();
  if (auto it = screen.find("children"); it != screen.end() && it->is_array())
    for (const json& c : *it) Build(c, world, root, name + "/" + Str(c, "name", "?"));
  return &root;
}

GameObject* ScreenLoader::LoadFile(const std::string& path, World& world, Canvas& canvas) {
  std::string text;
  content::ContentError error;
  if (!content::ContentFiles::ReadText(path, &text, &error)) {
    Log::Error("screen: " + error.ToString());
    return nullptr;
  }
  // With exceptions turned off, a syntax error gives a discarded value, tested next, instead of a
  // throw.
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    Log::Error("screen: " + path + " is not valid JSON");
    return nullptr;
  }
  return Load(doc, world, canvas);
}

}  // namespace engine::ui
