/*
 * Turns JSON text into controllers, override sets and clip sets, refusing content that breaks the
 * rules playback relies on. Each entry point walks the parsed text with a FieldReader and ends in
 * Finished, so a result comes back only when no fault was recorded and no field was left unread.
 * Reading often goes on after a fault, so later checks first ask whether the reader is still ok.
 * Parameter and state names become indices here, which is why parameters are read before layers,
 * and a layer's state names before its transitions.
 */
#include "engine/anim/AnimationLoader.h"

#include <nlohmann/json.hpp>

#include "engine/content/FieldReader.h"

namespace engine::anim {
namespace {

using content::ContentError;
using content::FieldReader;

// Ranges of the numeric fields: parameter values and thresholds within one
// million, clip lengths 0.001 to 3600 s, playback speed within 100 times
// either way, cross-fades up to 60 s, exit times up to 100 loops of the
// state, offsets and layer weights 0 to 1.
constexpr int kMaxValue = 1000000;
constexpr float kMinLength = 0.001f;
constexpr float kMaxLength = 3600;
constexpr float kMaxSpeed = 100;
constexpr float kMaxDuration = 60;
constexpr float kMaxExitTime = 100;

// Broken syntax gives a discarded value instead of an exception. A top-level array or number is
// refused with the same fault, since the readers need an object.
std::optional<nlohmann::json> ParseJson(std::string_view text, const std::string& file, ContentError* error) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    if (error) *error = ContentError{file, "", "", "not a JSON object"};
    return std::nullopt;
  }
  return j;
}

// Fails on fields nobody read; copies the reader's first fault into *error.
bool Finished(FieldReader& r, ContentError* error) {
  r.CheckUnread();
  if (r.ok()) return true;
  if (error) *error = *r.error();
  return false;
}

// An unknown word fails only while the reader is still ok, so it does not compete with an earlier
// fault.
bool ReadType(FieldReader& r, ParameterType* type) {
  const std::string t = r.String("type");
  if (t == "bool") *type = ParameterType::Bool;
  else if (t == "int") *type = ParameterType::Int;
  else if (t == "float") *type = ParameterType::Float;
  else if (t == "trigger") *type = ParameterType::Trigger;
  else if (r.ok()) r.Fail("type", "must be bool, int, float or trigger");
  return r.ok();
}

// Fills the caller's controller in place and looks names up in it while it is still growing, so
// the order of reading matters.
class ControllerReader {
 public:
  explicit ControllerReader(AnimatorController& c) : c_(c) {}

  void Read(FieldReader& r) {
    c_.name = r.String("name");
    for (FieldReader& p : r.Objects("parameters")) {
      ParameterDef def;
      def.name = p.String("name");
      if (!ReadType(p, &def.type)) return;
      if (def.type == ParameterType::Bool || def.type == ParameterType::Trigger) {
        def.defaultValue = p.Bool("default", false) ? 1.0f : 0.0f;
      } else if (def.type == ParameterType::Int) {
        // A float holds every integer up to 16777216 exactly, so a default within one million
        // survives the conversion unchanged.
        def.defaultValue = static_cast<float>(p.Int("default", 0, -kMaxValue, kMaxValue));
      } else {
        def.defaultValue = p.Float("default", 0.0f, -kMaxValue, kMaxValue);
      }
      // Looked up before this parameter is added; afterwards it would find itself.
      if (p.ok() && c_.ParameterIndex(def.name) >= 0) p.Fail("name", "another parameter has this name");
      c_.parameters.push_back(def);
    }
    auto layers = r.Objects("layers");
    if (r.ok() && layers.empty()) r.Fail("layers", "a controller needs at least one layer");
    for (FieldReader& l : layers) ReadLayer(l);
  }

 private:
  // Builds the layer in a local variable and adds it to the controller last, so the LayerIndex
  // check sees only earlier layers.
  void ReadLayer(FieldReader& r) {
    LayerDef layer;
    layer.name = r.String("name");
    if (r.ok() && c_.LayerIndex(layer.name) >= 0) r.Fail("name", "another layer has this name");
    layer.weight = r.Float("weight", 1.0f, 0.0f, 1.0f);
    auto states = r.Objects("states");
    if (r.ok() && states.empty()) r.Fail("states", "a layer needs at least one state");
    // Names first, so transitions may point forward.
    for (FieldReader& s : states) {
      StateDef def;
      def.name = s.String("name");
      for (const StateDef& other : layer.states)
        if (s.ok() && other.name == def.name) s.Fail("name", "another state of this layer has this name");
      layer.states.push_back(def);
    }
    // ReadTransition finds its target states through this pointer. It points at the local layer,
    // so it may be used only until ReadLayer returns; the next layer sets it anew.
    layers_ = &layer;
    // The list of states no longer grows, so the reference given to ReadState stays valid. Reader
    // i belongs to state i, as the loop above added one state per reader.
    for (size_t i = 0; i < states.size() && r.ok(); ++i) ReadState(states[i], layer.states[i]);
    for (FieldReader& t : r.Objects("anyState")) layer.anyState.push_back(ReadTransition(t, true));
    // Without the field the first state is the default: with states Idle and Run, naming Run gives
    // index 1 and leaving the field out gives 0.
    const std::string def = r.String("defaultState", layer.states.empty() ? "" : layer.states[0].name);
    layer.defaultState = StateIn(layer, def);
    if (r.ok() && layer.defaultState < 0) r.Fail("defaultState", "no state named '" + def + "'");
    c_.layers.push_back(std::move(layer));
  }

  static int StateIn(const LayerDef& layer, const std::string& name) {
    for (size_t i = 0; i < layer.states.size(); ++i)
      if (layer.states[i].name == name) return static_cast<int>(i);
    return -1;
  }

  void ReadState(FieldReader& r, StateDef& s) {
    s.clip = r.String("clip");
    s.length = r.Float("length", kMinLength, kMaxLength);
    s.loop = r.Bool("loop", true);
    s.speed = r.Float("speed", 1.0f, -kMaxSpeed, kMaxSpeed);
    if (r.Has("speedParameter")) {
      const std::string p = r.String("speedParameter");
      s.speedParameter = c_.ParameterIndex(p);
      // The sign is tested before the index is used, because -1 cast to size_t would lie far
      // beyond the list.
      if (r.ok() && (s.speedParameter < 0 || c_.parameters[static_cast<size_t>(s.speedParameter)].type != ParameterType::Float))
        r.Fail("speedParameter", "no float parameter named '" + p + "'");
    }
    s.behaviours = r.Strings("behaviours");
    for (FieldReader& t : r.Objects("transitions")) s.transitions.push_back(ReadTransition(t, false));
  }

  // Serves both a state's own transitions and the layer's anyState list. canTransitionToSelf is
  // read only for the latter, so on an ordinary transition it stays unread and Finished rejects
  // it.
  TransitionDef ReadTransition(FieldReader& r, bool anyState) {
    TransitionDef t;
    const std::string to = r.String("to");
    t.to = StateIn(*layers_, to);
    if (r.ok() && t.to < 0) r.Fail("to", "no state named '" + to + "' in this layer");
    t.duration = r.Float("duration", t.duration, 0.0f, kMaxDuration);
    // The presence of the field decides, not its value: an exitTime of 0 counts as an exit time,
    // while a missing one leaves exitTime at 1 with hasExitTime false.
    t.hasExitTime = r.Has("exitTime");
    t.exitTime = r.Float("exitTime", 1.0f, 0.0f, kMaxExitTime);
    t.offset = r.Float("offset", 0.0f, 0.0f, 1.0f);
    if (anyState) t.canTransitionToSelf = r.Bool("canTransitionToSelf", false);
    for (FieldReader& c : r.Objects("conditions")) t.conditions.push_back(ReadCondition(c));
    if (r.ok() && t.conditions.empty() && !t.hasExitTime)
      r.Fail("conditions", "a transition without an exit time needs a condition");
    return t;
  }

  Condition ReadCondition(FieldReader& r) {
    Condition c;
    const std::string name = r.String("parameter");
    c.parameter = c_.ParameterIndex(name);
    if (r.ok() && c.parameter < 0) {
      r.Fail("parameter", "no parameter named '" + name + "'");
      return c;
    }
    const std::string mode = r.String("mode");
    // After a fault the parameter index cannot be relied on, so the type falls back to Bool
    // without touching the list.
    const ParameterType type = r.ok() ? c_.parameters[static_cast<size_t>(c.parameter)].type : ParameterType::Bool;
    const bool flag = type == ParameterType::Bool || type == ParameterType::Trigger;
    // Stays false for an unknown mode as well, so a misspelt mode and one that does not suit the
    // type give the same fault. A trigger takes only "if", a bool also "ifNot", a float only
    // "greater" and "less", and an int these two and both equality modes.
    bool fits = false;
    if (mode == "if") c.mode = ConditionMode::If, fits = flag;
    else if (mode == "ifNot") c.mode = ConditionMode::IfNot, fits = type == ParameterType::Bool;
    else if (mode == "greater") c.mode = ConditionMode::Greater, fits = !flag;
    else if (mode == "less") c.mode = ConditionMode::Less, fits = !flag;
    else if (mode == "equals") c.mode = ConditionMode::Equals, fits = type == ParameterType::Int;
    else if (mode == "notEqual") c.mode = ConditionMode::NotEqual, fits = type == ParameterType::Int;
    if (r.ok() && !fits) r.Fail("mode", "'" + mode + "' does not apply to parameter '" + name + "'");
    // A threshold given for a bool or trigger is not read here, so Finished rejects it as an
    // unread field.
    if (!flag) c.threshold = r.Float("threshold", -kMaxValue, kMaxValue);
    return c;
  }

  AnimatorController& c_;
  LayerDef* layers_ = nullptr;
};

// Key positions lie within 100 m of the transform's parent.
constexpr float kMaxOffset = 100;
// In degrees, so ten full turns either way.
constexpr float kMaxAngle = 3600;

void ReadClip(FieldReader& r, AnimationClip& clip) {
  clip.name = r.String("name");
  clip.length = r.Float("length", kMinLength, kMaxLength);
  clip.loop = r.Bool("loop", true);
  auto tracks = r.Objects("tracks");
  if (r.ok() && tracks.empty()) r.Fail("tracks", "a clip needs at least one track");
  for (FieldReader& t : tracks) {
    ClipTrack track;
    track.transform = t.String("name");
    if (t.ok() && clip.Track(track.transform)) t.Fail("name", "another track of this clip poses this transform");
    auto keys = t.Objects("keys");
    if (t.ok() && keys.empty()) t.Fail("keys", "a track needs at least one key");
    // Below zero, so that a first key at time 0 passes the test for rising times. Times 0, 0.5,
    // 0.5 fail at the third key. SampleKeys depends on this order when it searches for the keys
    // around a time.
    float last = -1;
    for (FieldReader& k : keys) {
      const float time = k.Float("time", 0.0f, kMaxLength);
      if (!k.ok()) break;
      if (time > clip.length) k.Fail("time", "lies beyond the clip's length");
      else if (time <= last) k.Fail("time", "key times must rise");
      last = time;
      const bool pos = k.Has("position"), rot = k.Has("rotation");
      if (k.ok() && !pos && !rot) k.Fail("position", "a key needs a position or a rotation");
      // Each channel has its own list, so a key may leave one out. Keys at 0, 0.5 and 1 with a
      // position only at 0.5 give a single position key, which SampleKeys returns for every time.
      if (pos) track.positions.push_back({time, k.Vector3("position", -kMaxOffset, kMaxOffset)});
      if (rot) track.rotations.push_back({time, math::Euler(k.Vector3("rotation", -kMaxAngle, kMaxAngle))});
      if (!k.ok()) break;
    }
    clip.tracks.push_back(std::move(track));
    if (!t.ok()) return;
  }
}

}  // namespace

std::optional<ClipSet> AnimationLoader::ParseClipSet(std::string_view text, const std::string& file,
                                                     ContentError* error) {
  auto j = ParseJson(text, file, error);
  if (!j) return std::nullopt;
  ClipSet set;
  set.file = file;
  FieldReader r(*j, file, "");
  set.name = r.String("name");
  auto clips = r.Objects("animations");
  if (r.ok() && clips.empty()) r.Fail("animations", "a clip file needs at least one clip");
  for (FieldReader& c : clips) {
    AnimationClip clip;
    ReadClip(c, clip);
    for (const AnimationClip& other : set.clips)
      if (c.ok() && other.name == clip.name) c.Fail("name", "another clip of this file has this name");
    if (!c.ok()) break;
    set.clips.push_back(std::move(clip));
  }
  if (!Finished(r, error)) return std::nullopt;
  return set;
}

std::optional<AnimatorController> AnimationLoader::ParseController(std::string_view text, const std::string& file,
                                                                   ContentError* error) {
  auto j = ParseJson(text, file, error);
  if (!j) return std::nullopt;
  AnimatorController c;
  c.file = file;
  FieldReader r(*j, file, "");
  ControllerReader(c).Read(r);
  if (!Finished(r, error)) return std::nullopt;
  return c;
}

std::optional<AnimatorOverrideSet> AnimationLoader::ParseOverrideSet(std::string_view text, const std::string& file,
                                                                     ContentError* error) {
  auto j = ParseJson(text, file, error);
  if (!j) return std::nullopt;
  AnimatorOverrideSet set;
  FieldReader r(*j, file, "");
  set.name = r.String("name");
  set.controller = r.String("controller");
  if (auto clips = r.Object("clips")) {
    // The keys are the names of the clips to replace. Whether the controller uses them is checked
    // in AddOverrideSet, where the controller is at hand.
    for (const std::string& original : clips->Keys()) {
      auto o = clips->Object(original);
      if (!o) break;
      ClipOverride clip;
      clip.clip = o->String("clip");
      clip.length = o->Float("length", kMinLength, kMaxLength);
      set.clips[original] = clip;
    }
  }
  if (!Finished(r, error)) return std::nullopt;
  return set;
}

}  // namespace engine::anim
