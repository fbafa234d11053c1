/*
 * Plays keyed clips on a node and converts animator states to and from template JSON. OnEnable and
 * Play both go through StartState, which resets a layer's playback and poses the first frame;
 * Update then moves each layer on through Advance, which applies the clip and lets Fire notify the
 * receivers. A receiver may switch states or destroy the animator, so Advance and Fire report
 * whether it still exists, and callers stop when it does not. The codec at the end checks what
 * playback relies on, such as key order and layer numbers.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/app/log.h"
#include "engine/core/time.h"
#include "engine/scene/component_registry.h"

namespace engine {
namespace {

int nextInstanceId = 0;

}  // namespace

// Pre-increment makes the first id 1, so the field's default of 0 does not name the first
// animator.
Animator::Animator() : instanceId_(++nextInstanceId) {}

int Animator::StringToHash(std::string_view name) {
  // FNV-1a: stable across runs and platforms, which std::hash is not.
  uint32_t h = 2166136261u;
  // Bytes are taken as unsigned, so a name with non-ASCII characters hashes the same whether plain
  // char is signed or not.
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return static_cast<int>(h);
}

int Animator::layerCount() const {
  int count = 1;
  for (const AnimatorState& s : states) count = std::max(count, s.layer + 1);
  return count;
}

// Returns an index into `states`, or -1. When a layer has two states of the same name, the first
// one is found.
int Animator::FindState(int layer, std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].layer == layer && states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

bool Animator::HasState(int layer, std::string_view stateName) const { return FindState(layer, stateName) >= 0; }

void Animator::Play(std::string_view stateName, int layer) {
  int state = FindState(layer, stateName);
  if (state < 0) {
    Log::Warning("Animator on '{}': no state '{}' on layer {}", Node().Path(), stateName, layer);
    return;
  }
  StartState(layer, state);
}

void Animator::StartState(int layer, int state) {
  // Needed when Play runs before OnEnable or when states on a higher layer were added since.
  // Resizing keeps the progress of the layers already there.
  if (static_cast<int>(layers_.size()) < layerCount()) layers_.resize(layerCount());
  // Events at 0 do not fire here; the fresh flag leaves them to the next Advance. The first frame
  // is posed at once, so the node does not keep its old pose until then.
  layers_[layer] = Playback{state, 0, true};
  ApplyClip(states[state].clip, 0);
}

int Animator::GetCurrentStateShortNameHash(int layer) const {
  std::string_view name = CurrentStateName(layer);
  return name.empty() ? 0 : StringToHash(name);
}

// The view points into the state's own name, so it must not be kept across changes to `states`.
std::string_view Animator::CurrentStateName(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size()) || layers_[layer].state < 0) return {};
  return states[layers_[layer].state].name;
}

float Animator::CurrentStateTime(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
  return layers_[layer].time;
}

std::vector<AnimationClip*> Animator::animationClips() {
  std::vector<AnimationClip*> clips;
  // These point straight into `states`; adding or removing states can leave them dangling.
  for (AnimatorState& s : states) clips.push_back(&s.clip);
  return clips;
}

void Animator::OnEnable() {
  // Enabling again drops earlier progress. A layer number without states keeps state -1 and is
  // skipped by Update: with states on layers 0 and 2 there are three entries, and the middle one
  // stays idle.
  layers_.assign(layerCount(), Playback{});
  for (int layer = 0; layer < layerCount(); ++layer)
    for (size_t i = 0; i < states.size(); ++i)
      if (states[i].layer == layer) {
        StartState(layer, static_cast<int>(i));
        break;
      }
}

void Animator::Update() {
  float dt = Time::deltaTime() * speed;
  // False means the animator is gone, so the method must return without touching a member again.
  for (size_t layer = 0; layer < layers_.size(); ++layer)
    if (layers_[layer].state >= 0 && !Advance(layers_[layer], dt)) return;
}

bool Animator::Advance(Playback& playback, float dt) {
  // Kept as a copy because a receiver may call Play, which overwrites this playback in place; the
  // checks in the loop below compare against it.
  const int state = playback.state;
  const AnimationClip& clip = states[state].clip;
  const float length = clip.length;
  const float from = playback.time;
  // Cleared as it is read, so events at the start time are let in for one update only.
  const bool includeFrom = std::exchange(playback.fresh, false);
  Ref<Animator> self(this);

  // A looping clip of length 0 is handled here too, since the wrapping loop below would subtract 0
  // forever.
  if (!clip.loop || length <= 0) {
    float to = std::min(from + dt, std::max(length, 0.0f));
    // Time and pose are written before the events fire, so a state that a receiver starts through
    // Play is not overwritten afterwards.
    playback.time = to;
    ApplyClip(clip, to);
    // A clip that has reached its end fires nothing more while it holds its last frame.
    if (to > from || includeFrom) Fire(clip, from, to, includeFrom);
    return static_cast<bool>(self);
  }

  // A looping clip passes its end (and the events up to it) once for every wrap.
  float to = from + dt;
  float start = from;
  bool include = includeFrom;
  // Example: length 1, time 0.75 and dt 1.5 give to = 2.25. The first pass fires events after 0.75
  // up to 1, then those at 0, leaving 1.25; the second fires those after 0 up to 1, then those at
  // 0, leaving 0.25. The code after the loop fires the rest up to 0.25.
  while (to >= length) {
    if (!Fire(clip, start, length, include)) return false;
    if (playback.state != state) return true;  // a receiver switched the state
    to -= length;
    start = 0;
    // The call below fires the events at 0, so the next stretch must leave them out.
    include = false;
    // Events at 0 belong to the new loop, which starts exactly where the old one ended.
    if (!Fire(clip, 0, 0, true)) return false;
    if (playback.state != state) return true;
  }
  playback.time = to;
  ApplyClip(clip, to);
  // When a wrap lands exactly on 0, the stretch is empty and its events have already fired.
  if (to > start || include) return Fire(clip, start, to, include);
  return true;
}

// Fires the events after `from` up to and including `to`, plus those at `from` when includeFrom is
// set. Leaving `from` out otherwise lets successive updates share a boundary without firing an
// event twice. Returns false once a receiver has destroyed the animator.
bool Animator::Fire(const AnimationClip& clip, float from, float to, bool includeFrom) {
  // Copied: a receiver may add events to this very clip.
  std::vector<AnimationEvent> due;
  for (const AnimationEvent& e : clip.events)
    if ((includeFrom ? e.time >= from : e.time > from) && e.time <= to) due.push_back(e);
  if (due.empty()) return true;
  Ref<Animator> self(this);
  for (const AnimationEvent& e : due) {
    // Asked for again for each event, because a receiver may change the node's components while
    // handling the previous one.
    for (auto* receiver : Node().GetComponents<IAnimationEventReceiver>()) {
      receiver->OnAnimationEvent(e);
      if (!self) return false;
    }
  }
  return true;
}

void Animator::ApplyClip(const AnimationClip& clip, float time) {
  for (const AnimationTrack& track : clip.tracks) {
    // Resolved by path on each call rather than stored, so no pointer to a removed child is kept.
    // A path that finds nothing skips its track.
    SceneNode* target = track.path.empty() ? &Node() : Node().Find(track.path);
    if (target) track.Apply(*target, time);
  }
}

// --- templates

namespace {

// Reading and writing share these tables. An ease without an entry here is refused by ReadName and
// gets an empty name from NameOf.
constexpr std::pair<EaseType, std::string_view> kEaseNames[] = {
    {EaseType::Linear, "Linear"},       {EaseType::InQuad, "InQuad"},       {EaseType::OutQuad, "OutQuad"},
    {EaseType::InOutQuad, "InOutQuad"}, {EaseType::InCubic, "InCubic"},     {EaseType::OutCubic, "OutCubic"},
    {EaseType::InOutCubic, "InOutCubic"}, {EaseType::InBack, "InBack"},     {EaseType::OutBack, "OutBack"},
    {EaseType::InOutBack, "InOutBack"}, {EaseType::InSine, "InSine"},       {EaseType::OutSine, "OutSine"},
    {EaseType::InOutSine, "InOutSine"}, {EaseType::OutBounce, "OutBounce"}, {EaseType::OutElastic, "OutElastic"},
};

constexpr std::pair<AnimatedProperty, std::string_view> kPropertyNames[] = {
    {AnimatedProperty::Position, "position"},
    {AnimatedProperty::Scale, "scale"},
    {AnimatedProperty::Rotation, "rotation"},
    {AnimatedProperty::Alpha, "alpha"},
};

template <class E, size_t N>
bool ReadName(const nlohmann::json& j, const std::pair<E, std::string_view> (&names)[N], E& out) {
  // The match is exact, including case, and `out` is left as it was on failure.
  if (!j.is_string()) return false;
  for (auto& [value, name] : names)
    if (j.get_ref<const std::string&>() == name) {
      out = value;
      return true;
    }
  return false;
}

template <class E, size_t N>
std::string_view NameOf(E value, const std::pair<E, std::string_view> (&names)[N]) {
  for (auto& [v, name] : names)
    if (v == value) return name;
  return {};
}

// An absent key succeeds only when it is optional, and then `out` keeps its default. A number of
// the wrong type fails even for an optional key.
bool ReadNumber(const nlohmann::json& j, const char* key, float& out, bool required) {
  auto it = j.find(key);
  if (it == j.end()) return !required;
  if (!it->is_number()) return false;
  out = it->get<float>();
  return std::isfinite(out);
}

bool ReadKey(const nlohmann::json& j, AnimatedProperty property, AnimationKey& key) {
  if (!j.is_object() || !ReadNumber(j, "t", key.time, true)) return false;
  auto v = j.find("v");
  if (v == j.end()) return false;
  bool single = property == AnimatedProperty::Rotation || property == AnimatedProperty::Alpha;
  if (single) {
    if (!v->is_number()) return false;
    // A single number goes into x, the component that AnimationTrack::Apply reads for rotation and
    // alpha.
    key.value = {v->get<float>(), 0, 0};
  } else if (!FieldCodec<Vector3>::Read(*v, key.value, nullptr)) {
    return false;
  }
  if (auto ease = j.find("ease"); ease != j.end() && !ReadName(*ease, kEaseNames, key.ease)) return false;
  return true;
}

bool ReadTrack(const nlohmann::json& j, AnimationTrack& track) {
  if (!j.is_object()) return false;
  if (auto path = j.find("path"); path != j.end()) {
    if (!path->is_string()) return false;
    track.path = path->get<std::string>();
  }
  // Read before the keys, because ReadKey needs the property to know whether to expect a number or
  // a vector.
  auto property = j.find("property");
  if (property == j.end() || !ReadName(*property, kPropertyNames, track.property)) return false;
  auto keys = j.find("keys");
  if (keys == j.end() || !keys->is_array() || keys->empty()) return false;
  for (auto& k : *keys) {
    AnimationKey key;
    if (!ReadKey(k, track.property, key)) return false;
    // Equal times are accepted and make a jump; a step backwards is refused because Sample
    // searches the keys by time.
    if (!track.keys.empty() && key.time < track.keys.back().time) return false;
    track.keys.push_back(key);
  }
  return true;
}

bool ReadEvent(const nlohmann::json& j, AnimationEvent& event) {
  if (!j.is_object() || !ReadNumber(j, "t", event.time, true)) return false;
  auto fn = j.find("function");
  if (fn == j.end() || !fn->is_string() || fn->get_ref<const std::string&>().empty()) return false;
  event.functionName = fn->get<std::string>();
  return true;
}

}  // namespace

const char* FieldCodec<AnimatorState>::Expected() {
  return "a state { \"name\", \"layer\", \"length\", \"loop\", \"tracks\": [ { \"path\", \"property\" (position, "
         "scale, rotation or alpha), \"keys\": [ { \"t\", \"v\", \"ease\" } ] } ], \"events\": [ { \"t\", "
         "\"function\" } ] } with keys in time order";
}

bool FieldCodec<AnimatorState>::Read(const nlohmann::json& j, AnimatorState& out, const CodecContext*) {
  if (!j.is_object()) return false;
  // Filled in locally and moved to `out` at the very end, so a refused state leaves `out`
  // unchanged.
  AnimatorState state;
  auto name = j.find("name");
  if (name == j.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) return false;
  state.name = name->get<std::string>();
  if (auto layer = j.find("layer"); layer != j.end()) {
    // The layer becomes an index into the playback list, so a negative one must not get through.
    if (!layer->is_number_integer() || layer->get<int>() < 0) return false;
    state.layer = layer->get<int>();
  }
  AnimationClip& clip = state.clip;
  clip.name = state.name;
  if (!ReadNumber(j, "length", clip.length, true) || clip.length < 0) return false;
  if (auto loop = j.find("loop"); loop != j.end()) {
    if (!loop->is_boolean()) return false;
    clip.loop = loop->get<bool>();
  }
  if (auto tracks = j.find("tracks"); tracks != j.end()) {
    if (!tracks->is_array()) return false;
    for (auto& t : *tracks) {
      AnimationTrack track;
      if (!ReadTrack(t, track)) return false;
      clip.tracks.push_back(std::move(track));
    }
  }
  if (auto events = j.find("events"); events != j.end()) {
    if (!events->is_array()) return false;
    for (auto& e : *events) {
      AnimationEvent event;
      if (!ReadEvent(e, event)) return false;
      // AddEvent sorts as it inserts, so events, unlike keys, may be listed in any order.
      clip.AddEvent(std::move(event));
    }
  }
  out = std::move(state);
  return true;
}

nlohmann::json FieldCodec<AnimatorState>::Write(const AnimatorState& v, const CodecContext&) {
  nlohmann::json tracks = nlohmann::json::array();
  for (const AnimationTrack& track : v.clip.tracks) {
    bool single = track.property == AnimatedProperty::Rotation || track.property == AnimatedProperty::Alpha;
    nlohmann::json keys = nlohmann::json::array();
    for (const AnimationKey& k : track.keys) {
      // Mirrors ReadKey, which accepts nothing but a bare number for rotation and alpha.
      nlohmann::json value = single ? nlohmann::json(k.value.x) : nlohmann::json{k.value.x, k.value.y, k.value.z};
      keys.push_back({{"t", k.time}, {"v", value}, {"ease", NameOf(k.ease, kEaseNames)}});
    }
    tracks.push_back({{"path", track.path}, {"property", NameOf(track.property, kPropertyNames)}, {"keys", keys}});
  }
  nlohmann::json events = nlohmann::json::array();
  for (const AnimationEvent& e : v.clip.events) events.push_back({{"t", e.time}, {"function", e.functionName}});
  return {{"name", v.name}, {"layer", v.layer},     {"length", v.clip.length},
          {"loop", v.clip.loop}, {"tracks", tracks}, {"events", events}};
}

void RegisterAnimComponents() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  ComponentRegistry::Global().Register<Animator>("Animator", [](ComponentBinder<Animator>& b) {
    // These strings are the keys used in templates, so renaming one means changing the templates
    // as well.
    b.Field("speed", &Animator::speed).Field("states", &Animator::states);
  });
}

}  // namespace engine
