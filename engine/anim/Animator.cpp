/*
 * Advances the state machine on each update and writes the resulting pose into the bound
 * transforms on each late update. OnCreate takes the library and the controller from the world,
 * Rebind collects the objects to pose with their rest poses, and ApplyPose builds each pose anew
 * from rest, so nothing adds up from frame to frame.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/anim/AnimationLibrary.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine::anim {
namespace {

GameObject* FindBelow(GameObject& from, const std::string& name) {
  if (from.name() == name) return &from;
  for (Transform* c : from.transform().children())
    if (GameObject* found = FindBelow(c->gameObject(), name)) return found;
  return nullptr;
}

// Visits parents before children and keeps the first object of each name. A later object with the
// same name is not bound, but its children are still visited.
void Collect(Transform& t, const AnimationLibrary& lib, std::vector<std::string>& seen,
             std::vector<GameObject*>& out) {
  const std::string& n = t.gameObject().name();
  if (lib.PosedTransforms().count(n) && std::find(seen.begin(), seen.end(), n) == seen.end()) {
    seen.push_back(n);
    out.push_back(&t.gameObject());
  }
  for (Transform* c : t.children()) Collect(*c, lib, seen, out);
}

}  // namespace

void Animator::OnCreate() {
  SetAnimatedObject(&gameObject());
  library_ = world().Get<AnimationLibrary>();
  // A world without animation content (a bare test world) animates nothing.
  if (controllerName.empty() || !library_) return;
  const AnimationLibrary* lib = library_;
  const AnimatorController* c = lib ? lib->Controller(controllerName) : nullptr;
  if (!c) {
    Log::Error("Animator on '" + gameObject().name() + "': no animation controller named '" + controllerName + "'");
    return;
  }
  SetController(c, world().Get<StateBehaviourRegistry>());
  if (!overrideSetName.empty()) {
    const AnimatorOverrideSet* set = lib->OverrideSet(overrideSetName);
    if (!set) Log::Error("Animator on '" + gameObject().name() + "': no override set named '" + overrideSetName + "'");
    SetOverrideSet(set);
  }
}

void Animator::OnUpdate() { Update(world().time().deltaTime); }

int Animator::Rebind() {
  bones_.clear();
  rigRoot_.reset();
  rebindWait_ = kRebindInterval;
  if (!library_ || library_->PosedTransforms().empty()) return 0;
  GameObject* root = rig.empty() ? &gameObject() : FindBelow(gameObject(), rig);
  if (!root) return 0;
  std::vector<std::string> seen;
  std::vector<GameObject*> found;
  Collect(root->transform(), *library_, seen, found);
  for (GameObject* o : found)
    bones_.push_back({o->name(), o, o->transform().localPosition(), o->transform().localRotation()});
  // Set only when something was bound, so OnLateUpdate keeps retrying while the rig has no parts.
  if (!bones_.empty()) rigRoot_ = root;
  return static_cast<int>(bones_.size());
}

void Animator::OnLateUpdate() {
  if (!controller() || !library_) return;
  if (!rigRoot_) {
    // The wait starts at 0, so the first late update tries at once. A failed try sets it to 0.5 s;
    // with frames of 0.25 s the second one brings it to 0 and tries again.
    rebindWait_ -= world().time().deltaTime;
    if (rebindWait_ > 0 || Rebind() == 0) return;
  }
  ApplyPose();
}

void Animator::ApplyPose() {
  struct Played {
    const AnimationClip* a = nullptr;
    const AnimationClip* b = nullptr;
    LayerPlayback p;
  };
  Played layers[8];
  int n = 0;
  for (int li = 0; li < layerCount() && n < 8; ++li) {
    Played& pl = layers[n];
    if (!Playback(li, &pl.p)) continue;
    pl.a = library_->Clip(*pl.p.clip);
    pl.b = pl.p.nextClip ? library_->Clip(*pl.p.nextClip) : nullptr;
    // A layer without a clip in the library gives its slot to the next one, so the limit of eight
    // counts only layers that have a clip to play.
    if (pl.a || pl.b) ++n;
  }
  for (Bone& bone : bones_) {
    GameObject* o = bone.object.get();
    if (!o) continue;
    Vec3 pos = bone.restPosition;
    Quat rot = bone.restRotation;
    for (int i = 0; i < n; ++i) {
      const Played& pl = layers[i];
      const ClipTrack* ta = pl.a ? pl.a->Track(bone.name) : nullptr;
      const ClipTrack* tb = pl.b ? pl.b->Track(bone.name) : nullptr;
      if (!ta && !tb) continue;
      LocalPose a, b;
      // Playback time counts passes through the clip, not seconds: 0.25 samples a clip of 2 s at
      // 0.5 s.
      if (ta) a = pl.a->Sample(*ta, pl.p.time * pl.a->length);
      if (tb) b = pl.b->Sample(*tb, pl.p.nextTime * pl.b->length);
      const float blend = pl.p.nextClip ? pl.p.blend : 0.0f;
      if (a.position || b.position) {
        // A clip without this channel is replaced by the pose built so far. With pos 0, clip
        // values 1 and 3, blend 0.25 and weight 0.5, v is 1.5 and pos becomes 0.75, on which the
        // next layer builds.
        const Vec3 v = math::Lerp(a.position.value_or(pos), b.position.value_or(pos), blend);
        pos = math::Lerp(pos, v, pl.p.weight);
      }
      if (a.rotation || b.rotation) {
        const Quat q = math::Slerp(a.rotation.value_or(rot), b.rotation.value_or(rot), blend);
        rot = math::Slerp(rot, q, pl.p.weight);
      }
    }
    o->transform().SetLocalPosition(pos);
    o->transform().SetLocalRotation(rot);
  }
}

void Animator::Register(content::ComponentRegistry& registry) {
  registry.Register<Animator>("Animator", [](Animator& a, content::FieldReader& r) {
    a.controllerName = r.String("controller", "");
    a.overrideSetName = r.String("overrideSet", "");
    a.rig = r.String("rig", "");
  });
}

}  // namespace engine::anim
