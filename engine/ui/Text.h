#pragma once
// A text label: rich text shaped and laid out in its rectangle, wrapped and
// aligned. The layout is redone only when the text, size or width change.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/text/TextLayout.h"

namespace engine::ui {

enum class VAlign { Top, Middle, Bottom };

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  float fontSize = 24;  // canvas units
  HAlign alignment = HAlign::Left;
  VAlign verticalAlignment = VAlign::Top;
  bool wrap = true;
  bool richText = true;
  float lineSpacing = 1;

  // Size the text needs at the canvas scale of its last draw (canvas units):
  // height for the current width, width unwrapped.
  float preferredHeight();
  float preferredWidth();
  // The layout as last drawn, in pixels (for tests and hit checks).
  const TextLayoutResult& layout() const { return layout_; }

  void Draw(DrawContext& ctx, const UiRect& r) override;

 private:
  const TextLayoutResult& Relayout(float scale, float widthPx, bool wrapLines);

  std::string text_;
  TextLayoutResult layout_;
  std::string laidText_;
  int laidPx_ = -1;
  float laidWidth_ = -1, laidSpacing_ = -1;
  bool laidWrap_ = false, laidRich_ = false;
  HAlign laidAlign_ = HAlign::Left;
  Color laidColor_;
  float lastScale_ = 1;
};

}  // namespace engine::ui
