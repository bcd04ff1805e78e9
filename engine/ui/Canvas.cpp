/*
 * Lays out, draws and hit-tests the tree of objects below a canvas. Layout resolves rectangles
 * from parent to child, and drawing and hit-testing multiply them by scaleFactor, so Layout has to
 * run before either. Both walk the tree in the same order and skip inactive branches.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Canvas::OnCreate() {
  if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>().Stretch();
}

RectTransform& Canvas::rectTransform() {
  RectTransform* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) {
    rt = &gameObject().AddComponent<RectTransform>();
    rt->Stretch();
  }
  return *rt;
}

void Canvas::SetScreenSize(int width, int height) {
  // At least 1 in each direction, so the logarithms in scaleFactor stay finite.
  screen_ = {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
}

// Blends the width and height ratios as logarithms. A 1920x1080 screen with a 960x1080 reference
// gives lw 1 and lh 0: match 0 yields 2, match 1 yields 1, and 0.5 yields about 1.41.
float Canvas::scaleFactor() const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  const float lw = std::log2(screen_.x / referenceResolution.x);
  const float lh = std::log2(screen_.y / referenceResolution.y);
  const float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  return std::pow(2.f, lw + (lh - lw) * m);
}

void Canvas::Layout() {
  const Vec2 s = size();
  RectTransform& root = rectTransform();
  root.Stretch();
  root.Resolve({0, 0, s.x, s.y});
  for (Transform* child : transform().children()) LayoutNode(*child, root.rect());
}

void Canvas::LayoutNode(Transform& t, const UiRect& parent) {
  // A node without a RectTransform passes its parent's rectangle on to its children.
  UiRect rect = parent;
  if (auto* rt = t.gameObject().GetComponent<RectTransform>()) {
    rt->Resolve(parent);
    rect = rt->rect();
  }
  for (Transform* child : t.children()) LayoutNode(*child, rect);
}

void Canvas::BuildDrawList(DrawList& out) {
  for (Transform* child : transform().children()) DrawNode(*child, out, nullptr);
}

void Canvas::DrawNode(Transform& t, DrawList& out, const UiRect* clip) {
  GameObject& o = t.gameObject();
  if (!o.activeInHierarchy()) return;
  auto* rt = o.GetComponent<RectTransform>();
  const float s = scaleFactor();
  DrawContext ctx{out, s};
  if (rt)
    for (Graphic* g : o.GetComponents<Graphic>())
      if (g->enabled()) g->Draw(ctx, rt->rect().Scaled(s));
  // Declared outside the branch because passClip may point to it while the children are drawn.
  UiRect childClip;
  const UiRect* passClip = clip;
  const bool clips = rt && rt->clipChildren;
  if (clips) {
    childClip = clip ? clip->Intersect(rt->rect().Scaled(s)) : rt->rect().Scaled(s);
    passClip = &childClip;
    out.PushClip(rt->rect().Scaled(s));
  }
  for (Transform* child : t.children()) DrawNode(*child, out, passClip);
  if (clips) out.PopClip();
}

std::vector<Graphic*> Canvas::Raycast(Vec2 p) {
  std::vector<Graphic*> hits;
  for (Transform* child : transform().children()) RaycastNode(*child, p, nullptr, hits);
  // Hits are gathered in drawing order, so reversing them puts the topmost graphic first.
  std::reverse(hits.begin(), hits.end());
  return hits;
}

void Canvas::RaycastNode(Transform& t, Vec2 p, const UiRect* clip, std::vector<Graphic*>& hits) {
  GameObject& o = t.gameObject();
  if (!o.activeInHierarchy()) return;
  auto* rt = o.GetComponent<RectTransform>();
  const float s = scaleFactor();
  const UiRect r = rt ? rt->rect().Scaled(s) : UiRect{};
  // A null clip means that no ancestor clips.
  const bool inClip = !clip || clip->Contains(p);
  if (rt && inClip && r.Contains(p))
    for (Graphic* g : o.GetComponents<Graphic>())
      if (g->enabled() && g->raycastTarget) hits.push_back(g);
  UiRect childClip;
  const UiRect* passClip = clip;
  if (rt && rt->clipChildren) {
    childClip = clip ? clip->Intersect(r) : r;
    passClip = &childClip;
  }
  // Children are visited even if the point misses this node, since they may reach beyond its
  // rectangle.
  for (Transform* child : t.children()) RaycastNode(*child, p, passClip, hits);
}

// Looks only at the object the world finds under the name "Canvas"; the result is null if there is
// none or it lacks the component.
Canvas* Canvas::Find(World& world) {
  GameObject* o = world.Find("Canvas");
  return o ? o->GetComponent<Canvas>() : nullptr;
}

}  // namespace engine::ui
