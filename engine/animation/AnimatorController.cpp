/*
 * Reads an animator controller from content and turns its names into indices, so that playing
 * needs no lookups for them. Read fills the lists and then calls Resolve, which also serves
 * controllers built in code. Resolve checks names first, then clips, states and transitions, each
 * step relying on the ones before, and last gives the curves their shared bindings. The first
 * problem found throws a ControllerError carrying its place within the controller, which Read
 * passes on as a failure of the reader.
 */
#include "engine/animation/AnimatorController.h"

#include <cmath>
#include <set>

#include "engine/resources/FieldReader.h"

namespace engine {

namespace {

// Builds the place of a problem: "states", 2 and "clip" give "states/2/clip". Nested places are
// joined by the callers, as in "clips/1/curves/0".
std::string At(const char* section, std::size_t i, const char* field = nullptr) {
  std::string s = std::string(section) + "/" + std::to_string(i);
  if (field != nullptr) s += std::string("/") + field;
  return s;
}

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

bool Whole(double v) {
  // The bound keeps the value within a 32-bit int once it is cast. NaN fails the first test and
  // infinity the second.
  return std::floor(v) == v && std::abs(v) < 2147483648.0;
}

}  // namespace

std::string_view ParameterKindName(ParameterKind kind) {
  switch (kind) {
    case ParameterKind::Trigger:
      return "Trigger";
    case ParameterKind::Bool:
      return "Bool";
    case ParameterKind::Integer:
      return "Integer";
    case ParameterKind::Float:
      return "Float";
  }
  return "?";
}

ControllerError::ControllerError(std::string where, const std::string& problem)
    : Error("animator controller: " + where + ": " + problem), where_(std::move(where)), problem_(problem) {}

// Returns the first match or -1. Resolve refuses duplicate names, so in a resolved controller
// there is at most one match.
int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindClip(std::string_view name) const {
  for (std::size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// Every entry of a section has a name, and no two share one.
template <class Items>
void CheckNames(const char* section, const char* what, const Items& items) {
  std::set<std::string, std::less<>> seen;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string& n = items[i].name;
    // An empty reference has its own meaning elsewhere, such as a state without a clip or a
    // default state not given, so an entry with an empty name could not be referred to.
    if (n.empty())
      throw ControllerError(At(section, i, "name"), std::string("missing: every ") + what + " has a name");
    if (!seen.insert(n).second)
      throw ControllerError(At(section, i, "name"), std::string("a second ") + what + " named " + Quoted(n));
  }
}

void CheckDefaults(const std::vector<AnimatorParameter>& parameters) {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const AnimatorParameter& p = parameters[i];
    // Read takes Integer defaults as ints already; this catches a controller built in code with a
    // default such as 1.5.
    if (p.kind == ParameterKind::Integer && !Whole(p.defaultValue))
      throw ControllerError(At("parameters", i, "default"), "expected a whole number");
  }
}

// Keys within the clip, each after the one before.
void CheckKeys(const AnimationCurve& curve, float length, const std::string& where) {
  if (curve.keys.empty()) throw ControllerError(where + "/keys", "expected at least one key");
  for (std::size_t k = 0; k < curve.keys.size(); ++k) {
    const float t = curve.keys[k].time;
    // Both ends are allowed: a key may sit exactly at 0 and at the clip's length, which a seamless
    // loop needs.
    if (t < 0.0f || t > length)
      throw ControllerError(where + "/keys/" + std::to_string(k),
                            "expected a time from 0 to the clip's length");
    // Equal times are refused too. Evaluate searches the keys by time and divides by the gap
    // between neighbours.
    if (k > 0 && !(t > curve.keys[k - 1].time))
      throw ControllerError(where + "/keys/" + std::to_string(k), "expected a time after the key before");
  }
}

void CheckClip(const AnimationClip& clip, std::size_t i) {
  // Written as a negation so that NaN is refused along with 0 and below. The animator divides by
  // this length.
  if (!(clip.length > 0.0f)) throw ControllerError(At("clips", i, "length"), "expected a length above 0");
  for (std::size_t j = 0; j < clip.curves.size(); ++j)
    CheckKeys(clip.curves[j], clip.length, At("clips", i) + "/" + At("curves", j));
  for (std::size_t j = 0; j < clip.events.size(); ++j) {
    const AnimationEvent& e = clip.events[j];
    const std::string where = At("clips", i) + "/" + At("events", j);
    if (e.time < 0.0f || e.time > clip.length)
      throw ControllerError(where + "/time", "expected a time from 0 to the clip's length");
    if (e.function.empty())
      throw ControllerError(where + "/function", "missing: an event names the operation it calls");
  }
}

// The state's clip by name, and whether the state loops: its own say, else its clip's.
void ResolveState(const AnimatorController& c, AnimatorState& s, std::size_t i) {
  // Reset first, so that resolving again after the clip name was cleared does not keep the old
  // index.
  s.clipIndex = -1;
  if (!s.clip.empty()) {
    s.clipIndex = c.FindClip(s.clip);
    if (s.clipIndex < 0) throw ControllerError(At("states", i, "clip"), "no clip named " + Quoted(s.clip));
  }
  if (!(s.speed >= 0.0f)) throw ControllerError(At("states", i, "speed"), "expected a speed of 0 or more");
  // `loop` has three settings: negative for not given, 0 for no and 1 for yes. A state with
  // neither a setting nor a clip does not loop.
  s.loops = s.loop >= 0 ? s.loop == 1 : (s.clipIndex >= 0 && c.clips[s.clipIndex].loop);
}

// What a condition may ask of its parameter depends on the parameter's kind.
void CheckConditionFits(const AnimatorCondition& c, ParameterKind kind, const std::string& where) {
  // Picks the field to blame. A plain test for being set has no comparison field, so its problem
  // is placed on the parameter.
  const char* modeField = c.mode == ConditionMode::Equals    ? "/equals"
                          : c.mode == ConditionMode::Greater ? "/greater"
                          : c.mode == ConditionMode::Less    ? "/less"
                                                             : "/parameter";
  switch (kind) {
    case ParameterKind::Trigger:
      if (c.mode != ConditionMode::Set)
        throw ControllerError(where + modeField, "a Trigger is only tested for being set");
      break;
    case ParameterKind::Bool:
      if (c.mode == ConditionMode::Greater || c.mode == ConditionMode::Less)
        throw ControllerError(where + modeField, "a Bool is only compared with \"equals\"");
      // The threshold is stored as a number, where true and 1 look alike; the flag is what lets
      // "equals": 1 be refused for a Bool.
      if (c.mode == ConditionMode::Equals && !c.thresholdIsBool)
        throw ControllerError(where + modeField, "expected true or false");
      break;
    case ParameterKind::Integer:
      if (c.mode == ConditionMode::Set)
        throw ControllerError(where + modeField, "an Integer needs \"equals\", \"greater\" or \"less\"");
      // Applies to all three comparisons, so "greater": 2.5 is refused as well.
      if (c.thresholdIsBool || !Whole(c.threshold))
        throw ControllerError(where + modeField, "expected a whole number");
      break;
    case ParameterKind::Float:
      // Exact equality would mislead here: SetFloat with 0.1f stores the widened float, which
      // differs from a threshold read as the double 0.1.
      if (c.mode == ConditionMode::Set || c.mode == ConditionMode::Equals)
        throw ControllerError(where + modeField, "a Float needs \"greater\" or \"less\"");
      if (c.thresholdIsBool) throw ControllerError(where + modeField, "expected a number");
      break;
  }
}

void ResolveCondition(const AnimatorController& controller, AnimatorCondition& c, const std::string& where) {
  // The parameter has to be found first, because its kind decides which comparisons are allowed.
  c.parameterIndex = controller.FindParameter(c.parameter);
  if (c.parameterIndex < 0)
    throw ControllerError(where + "/parameter", "no parameter named " + Quoted(c.parameter));
  CheckConditionFits(c, controller.parameters[c.parameterIndex].kind, where);
}

void ResolveTransition(const AnimatorController& c, AnimatorTransition& t, std::size_t i) {
  if (t.from == AnimatorTransition::AnyState) {
    // Here -1 means any state. It cannot be confused with a failed lookup, since an unknown name
    // throws below.
    t.fromIndex = -1;
  } else {
    t.fromIndex = c.FindState(t.from);
    if (t.fromIndex < 0)
      throw ControllerError(At("transitions", i, "from"), "no state named " + Quoted(t.from));
  }
  t.toIndex = c.FindState(t.to);
  if (t.toIndex < 0) throw ControllerError(At("transitions", i, "to"), "no state named " + Quoted(t.to));
  // With neither, the transition would hold on every tick, as Holds has nothing left to refuse it.
  if (t.conditions.empty() && !t.hasExitTime)
    throw ControllerError(At("transitions", i, "conditions"),
                          "a transition needs conditions or an exit time");
  if (!(t.duration >= 0.0f))
    throw ControllerError(At("transitions", i, "duration"), "expected a duration of 0 or more");
  if (t.hasExitTime && !(t.exitTime >= 0.0f))
    throw ControllerError(At("transitions", i, "exitTime"), "expected an exit time of 0 or more");
  for (std::size_t j = 0; j < t.conditions.size(); ++j)
    ResolveCondition(c, t.conditions[j], At("transitions", i) + "/" + At("conditions", j));
}

// Each (path, property) that some curve drives gets one binding, in the order first met.
std::vector<AnimatorController::Binding> BindCurves(std::vector<AnimationClip>& clips) {
  std::vector<AnimatorController::Binding> bindings;
  for (AnimationClip& clip : clips) {
    for (AnimationCurve& c : clip.curves) {
      c.binding = -1;
      // If two clips both move "Body" by position, their curves share binding 0, and a scale curve
      // on "Body" gets binding 1. The shared index is what lets a cross-fade pair the same
      // property in two clips.
      for (std::size_t b = 0; b < bindings.size(); ++b) {
        if (bindings[b].path == c.path && bindings[b].property == c.property) c.binding = static_cast<int>(b);
      }
      if (c.binding < 0) {
        c.binding = static_cast<int>(bindings.size());
        bindings.push_back({c.path, c.property});
      }
    }
  }
  return bindings;
}

}  // namespace

// Can be run again after edits, since indices, slopes and bindings are worked out anew. A throw
// midway leaves the earlier entries already resolved, so a caller that must keep its old
// controller resolves a separate one.
void AnimatorController::Resolve() {
  // Names come first, so that each later lookup by name has one possible answer.
  CheckNames("parameters", "parameter", parameters);
  CheckNames("clips", "clip", clips);
  CheckNames("states", "state", states);
  CheckDefaults(parameters);
  for (std::size_t i = 0; i < clips.size(); ++i) {
    CheckClip(clips[i], i);
    // Slopes are worked out only after the check has shown that the key times ascend.
    clips[i].Prepare();
  }
  // States follow the clips and precede the transitions: a state may take its looping from its
  // clip, and transitions look up states.
  for (std::size_t i = 0; i < states.size(); ++i)
    ResolveState(*this, states[i], i);
  if (defaultState.empty()) {
    // Without a name the first state is the default. With no states the index is -1, and the
    // animator then plays nothing.
    defaultStateIndex = states.empty() ? -1 : 0;
  } else {
    defaultStateIndex = FindState(defaultState);
    if (defaultStateIndex < 0)
      throw ControllerError("defaultState", "no state named " + Quoted(defaultState));
  }
  for (std::size_t i = 0; i < transitions.size(); ++i)
    ResolveTransition(*this, transitions[i], i);
  bindings = BindCurves(clips);
}

namespace {

AnimationCurve ReadCurve(FieldReader& r) {
  AnimationCurve c;
  // An empty path is valid and means the animator's own object, so a forgotten path has to be told
  // apart from it by presence.
  if (!r.Has("path"))
    r.Fail("path", "missing: a curve names the object it moves (\"\" for the animator's own)");
  c.path = r.GetString("path");
  if (!r.Has("property")) r.Fail("property", "missing");
  c.property = r.GetEnum("property", AnimatedProperty::LocalPosition,
                         {{"localPosition", AnimatedProperty::LocalPosition},
                          {"localEulerAngles", AnimatedProperty::LocalEulerAngles},
                          {"localScale", AnimatedProperty::LocalScale}});
  c.interpolation = r.GetEnum("interpolation", Interpolation::Linear,
                              {{"Linear", Interpolation::Linear}, {"Smooth", Interpolation::Smooth}});
  const nlohmann::json* keys = r.GetRaw("keys");
  // The loop below dereferences `keys`, so it depends on Fail not returning.
  if (keys == nullptr || !keys->is_array()) r.Fail("keys", "expected an array of [time, x, y, z]");
  for (std::size_t i = 0; i < keys->size(); ++i) {
    const nlohmann::json& k = (*keys)[i];
    bool ok = k.is_array() && k.size() == 4;
    // Stops at the first element that is not a number, and does not run at all unless there are
    // exactly four.
    for (std::size_t j = 0; ok && j < 4; ++j)
      ok = k[j].is_number();
    if (!ok)
      throw ContentError(r.file(), r.path() + "/keys/" + std::to_string(i), "expected [time, x, y, z]");
    // The slope stays zero until Prepare fills it during Resolve.
    c.keys.push_back(
        {k[0].get<float>(), Vec3(k[1].get<float>(), k[2].get<float>(), k[3].get<float>()), Vec3(0.0f)});
  }
  r.RefuseUnread();
  return c;
}

AnimationClip ReadClip(FieldReader& r) {
  AnimationClip clip;
  clip.name = r.GetString("name");
  clip.length = r.GetFloat("length", clip.length);
  clip.loop = r.GetBool("loop", clip.loop);
  for (FieldReader& c : r.GetObjects("curves"))
    clip.curves.push_back(ReadCurve(c));
  for (FieldReader& e : r.GetObjects("events")) {
    AnimationEvent ev;
    // Without this, a forgotten time would pass for 0, which is a valid time. A missing function
    // name is caught later by CheckClip.
    if (!e.Has("time")) e.Fail("time", "missing");
    ev.time = e.GetFloat("time", 0.0f);
    ev.function = e.GetString("function");
    e.RefuseUnread();
    clip.events.push_back(std::move(ev));
  }
  r.RefuseUnread();
  return clip;
}

AnimatorCondition ReadCondition(FieldReader& r) {
  AnimatorCondition c;
  if (!r.Has("parameter")) r.Fail("parameter", "missing: a condition names its parameter");
  c.parameter = r.GetString("parameter");
  // Counts the comparisons given. More than one is refused; with none, the condition keeps its
  // default mode.
  int modes = 0;
  for (auto [field, mode] :
       {std::pair{"equals", ConditionMode::Equals}, std::pair{"greater", ConditionMode::Greater},
        std::pair{"less", ConditionMode::Less}}) {
    const nlohmann::json* v = r.GetRaw(field);
    if (v == nullptr) continue;
    if (++modes > 1) r.Fail(field, "expected one of \"equals\", \"greater\" and \"less\", not several");
    c.mode = mode;
    if (v->is_boolean()) {
      // Booleans become 1 or 0, the same form in which the animator stores Bool values, and the
      // flag keeps the original type for the later check against the parameter's kind.
      c.threshold = v->get<bool>() ? 1.0 : 0.0;
      c.thresholdIsBool = true;
    } else if (v->is_number()) {
      c.threshold = v->get<double>();
    } else {
      r.Fail(field, "expected a number, or true or false");
    }
  }
  r.RefuseUnread();
  return c;
}

}  // namespace

AnimatorController AnimatorController::Read(FieldReader& r) {
  AnimatorController c;
  for (FieldReader& p : r.GetObjects("parameters")) {
    AnimatorParameter a;
    a.name = p.GetString("name");
    if (!p.Has("kind")) p.Fail("kind", "missing: one of \"Trigger\", \"Bool\", \"Integer\", \"Float\"");
    // The kind is read before the default, because it decides how the default is read.
    a.kind = p.GetEnum("kind", ParameterKind::Trigger,
                       {{"Trigger", ParameterKind::Trigger},
                        {"Bool", ParameterKind::Bool},
                        {"Integer", ParameterKind::Integer},
                        {"Float", ParameterKind::Float}});
    if (p.Has("default")) {
      switch (a.kind) {
        case ParameterKind::Trigger:
          // No break follows, as Fail does not return.
          p.Fail("default", "a Trigger has no default: it starts unset");
        case ParameterKind::Bool:
          a.defaultValue = p.GetBool("default", false) ? 1.0 : 0.0;
          break;
        case ParameterKind::Integer:
          a.defaultValue = p.GetInt("default", 0);
          break;
        case ParameterKind::Float:
          a.defaultValue = p.GetFloat("default", 0.0f);
          break;
      }
    }
    p.RefuseUnread();
    c.parameters.push_back(std::move(a));
  }
  c.defaultState = r.GetString("defaultState");
  for (FieldReader& s : r.GetObjects("states")) {
    AnimatorState st;
    st.name = s.GetString("name");
    st.clip = s.GetString("clip");
    st.speed = s.GetFloat("speed", st.speed);
    // When the field is absent, `loop` keeps its initial value and ResolveState can let the clip
    // decide; an explicit false overrides a looping clip.
    if (s.Has("loop")) st.loop = s.GetBool("loop", false) ? 1 : 0;
    s.RefuseUnread();
    c.states.push_back(std::move(st));
  }
  for (FieldReader& t : r.GetObjects("transitions")) {
    AnimatorTransition tr;
    tr.from = t.GetString("from", tr.from);
    if (!t.Has("to")) t.Fail("to", "missing: a transition names the state it goes to");
    tr.to = t.GetString("to");
    for (FieldReader& cond : t.GetObjects("conditions"))
      tr.conditions.push_back(ReadCondition(cond));
    // Presence sets the flag, so an exit time of 0 differs from having none: it counts as an exit
    // time and can stand without conditions.
    if (t.Has("exitTime")) {
      tr.hasExitTime = true;
      tr.exitTime = t.GetFloat("exitTime", tr.exitTime);
    }
    tr.duration = t.GetFloat("duration", tr.duration);
    tr.canTransitionToSelf = t.GetBool("canTransitionToSelf", tr.canTransitionToSelf);
    t.RefuseUnread();
    c.transitions.push_back(std::move(tr));
  }
  for (FieldReader& clip : r.GetObjects("clips"))
    c.clips.push_back(ReadClip(clip));
  // Checks that span several entries wait until everything is read, so a state may name a clip
  // that comes later in the content. The error's place is relative to the controller, and the
  // reader reports it as its own failure.
  try {
    c.Resolve();
  } catch (const ControllerError& e) {
    r.Fail(e.where(), e.problem());
  }
  return c;
}

}  // namespace engine
