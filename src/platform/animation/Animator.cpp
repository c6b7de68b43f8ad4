/*
 * Runs a layered state machine and reports which states play, at what phase and weight, without
 * posing anything itself. Initialise builds the parameter values, one run record per layer and the
 * index links that stand in for names. Setters write the values; Advance moves the clocks, raises
 * events, and lets Choose test the values through the links and Enter switch the state. Runs and
 * links hold positions in the layer and parameter lists, so editing those lists in place after
 * Initialise leaves the positions stale until they are rebuilt.
 */
#include "platform/animation/Animator.hpp"

#include <cmath>

#include "platform/animation/AnimatorSystem.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/Debug.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Animator);

void AnimatorParameter::Reflect(FieldBinder& f) {
    f("name", name);
    f("type", type);
    f("defaultFloat", defaultFloat);
    f("defaultBool", defaultBool);
}

void AnimatorCondition::Reflect(FieldBinder& f) {
    f("parameter", parameter);
    f("mode", mode);
    f("threshold", threshold);
}

void AnimatorTransition::Reflect(FieldBinder& f) {
    f("from", from);
    f("to", to);
    f("conditions", conditions);
    f("hasExitTime", hasExitTime);
    f("exitTime", exitTime);
    f("duration", duration);
}

void AnimatorEvent::Reflect(FieldBinder& f) {
    f("time", time);
    f("name", name);
}

void AnimatorState::Reflect(FieldBinder& f) {
    f("name", name);
    f("length", length);
    f("speed", speed);
    f("loop", loop);
    f("events", events);
}

void AnimatorLayer::Reflect(FieldBinder& f) {
    f("name", name);
    f("defaultState", defaultState);
    f("weight", weight);
    f("states", states);
    f("transitions", transitions);
    f("anyStateTransitions", anyStateTransitions);
}

void Animator::Reflect(FieldBinder& f) {
    f("parameters", parameters);
    f("layers", layers);
    f("speed", speed);
}

void Animator::Awake() { Initialise(); }

void Animator::OnEnable() { scene().GetSystem<AnimatorSystem>().Add(*this); }

void Animator::OnDisable() {
    // Without a system there is no registration to undo.
    if (auto* system = scene().TryGetSystem<AnimatorSystem>()) system->Remove(*this);
}

// Parameters keep values already written (a caller may set them before the first frame).
void Animator::Initialise() {
    initialised_ = true;
    for (const AnimatorParameter& p : parameters) {
        // This also makes the first of two declarations with the same name win.
        if (Find(p.name)) continue;
        // Bools and triggers are stored as 0 or 1 in the same float as numbers, so one comparison
        // path serves all types. A trigger starts unset whatever its defaults say.
        const float v = p.type == AnimatorParameterType::Float ? p.defaultFloat : (p.defaultBool ? 1.f : 0.f);
        values_.push_back({p.name, p.type, p.type == AnimatorParameterType::Trigger ? 0.f : v});
    }
    // Running Initialise again keeps the parameter values but puts every layer back into its
    // starting state.
    runs_.assign(layers.size(), LayerRun{});
    for (size_t i = 0; i < layers.size(); ++i) {
        const AnimatorLayer& layer = layers[i];
        // An empty default name means the first state; an unknown one is logged and falls back to
        // the first state too.
        int start = layer.defaultState.empty() ? 0 : StateIndex(layer, layer.defaultState);
        if (start < 0) {
            Debug::LogWarning("Animator: layer '" + layer.name + "' has no state '" + layer.defaultState + "'");
            start = 0;
        }
        // A state of -1 marks a layer without states, which Advance and PoseValues skip.
        runs_[i].state = layer.states.empty() ? -1 : start;
    }
    // Has to follow the filling of values_, because the links store positions in it.
    Link();
    CheckMachine();
}

// Gives an index rather than a pointer, since values_ may move its elements when a setter adds a
// parameter.
int Animator::ParameterIndex(std::string_view name) const {
    for (size_t i = 0; i < values_.size(); ++i)
        if (values_[i].name == name) return static_cast<int>(i);
    return -1;
}

Animator::TransitionLinks Animator::LinksOf(const AnimatorLayer& layer, const AnimatorTransition& t) const {
    TransitionLinks links{StateIndex(layer, t.from), StateIndex(layer, t.to), {}};
    // Entry k belongs to condition k, so an unknown parameter is stored as -1 rather than left
    // out.
    for (const AnimatorCondition& c : t.conditions) links.parameters.push_back(ParameterIndex(c.parameter));
    return links;
}

// Transitions are tested every frame; names are compared once here instead.
void Animator::Link() {
    // The link lists run parallel to the layer's transition lists, and Choose walks both with one
    // index.
    links_.assign(layers.size(), LayerLinks{});
    for (size_t i = 0; i < layers.size(); ++i) {
        for (const AnimatorTransition& t : layers[i].transitions)
            links_[i].transitions.push_back(LinksOf(layers[i], t));
        for (const AnimatorTransition& t : layers[i].anyStateTransitions)
            links_[i].anyStateTransitions.push_back(LinksOf(layers[i], t));
    }
}

// Broken machine data shows up in the log once, at start; such transitions simply never fire.
void Animator::CheckMachine() const {
    const std::string where = "Animator on '" + gameObject().name() + "': ";
    // Looks at the declarations, not at the current values: a parameter that only a setter has
    // created is still reported, although conditions on it work.
    auto declared = [&](const std::string& name) {
        for (const AnimatorParameter& p : parameters)
            if (p.name == name) return true;
        return false;
    };
    for (const AnimatorLayer& layer : layers) {
        // For any-state transitions `from` is not checked, as Choose does not read it for them.
        auto check = [&](const AnimatorTransition& t, bool fromAny) {
            if (!fromAny && StateIndex(layer, t.from) < 0)
                Debug::LogWarning(where + "layer '" + layer.name + "' has no state '" + t.from + "'");
            if (StateIndex(layer, t.to) < 0)
                Debug::LogWarning(where + "layer '" + layer.name + "' has no state '" + t.to + "'");
            if (t.conditions.empty() && !t.hasExitTime)
                Debug::LogWarning(where + "a transition to '" + t.to + "' has neither conditions nor exit time");
            for (const AnimatorCondition& c : t.conditions)
                if (!declared(c.parameter)) Debug::LogWarning(where + "undeclared parameter '" + c.parameter + "'");
        };
        for (const AnimatorTransition& t : layer.transitions) check(t, false);
        for (const AnimatorTransition& t : layer.anyStateTransitions) check(t, true);
    }
}

Animator::ParameterValue* Animator::Find(std::string_view name) {
    for (ParameterValue& v : values_)
        if (v.name == name) return &v;
    return nullptr;
}

const Animator::ParameterValue* Animator::Find(std::string_view name) const {
    for (const ParameterValue& v : values_)
        if (v.name == name) return &v;
    return nullptr;
}

// The type counts only for a new parameter; an existing one keeps its own, so SetBool on a Float
// writes 0 or 1 into it. The reference holds until the next parameter is added.
Animator::ParameterValue& Animator::FindOrAdd(std::string_view name, AnimatorParameterType type) {
    if (!initialised_) Initialise();
    if (ParameterValue* v = Find(name)) return *v;
    values_.push_back({std::string(name), type, 0});
    Link();  // conditions on it can hold from now on
    return values_.back();
}

void Animator::SetTrigger(std::string_view name) { FindOrAdd(name, AnimatorParameterType::Trigger).value = 1; }
void Animator::ResetTrigger(std::string_view name) { FindOrAdd(name, AnimatorParameterType::Trigger).value = 0; }
void Animator::SetFloat(std::string_view name, float value) { FindOrAdd(name, AnimatorParameterType::Float).value = value; }
void Animator::SetBool(std::string_view name, bool value) { FindOrAdd(name, AnimatorParameterType::Bool).value = value ? 1.f : 0.f; }

// Reading never initialises or adds anything: an unknown name gives 0, and so does a declared one
// before Initialise has run.
float Animator::GetFloat(std::string_view name) const {
    const ParameterValue* v = Find(name);
    return v ? v->value : 0.f;
}

bool Animator::GetBool(std::string_view name) const {
    const ParameterValue* v = Find(name);
    return v && v->value != 0;
}

// With duplicate names the first state wins; -1 means there is none.
int Animator::StateIndex(const AnimatorLayer& layer, std::string_view name) const {
    for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Time in plays of the state, not wrapped: 3 seconds in a state of length 2 gives 1.5, one full
// play and a half.
float Animator::NormalizedTime(int layerIndex, int state, float seconds) const {
    if (state < 0) return 0;
    // A state without length has played through as soon as it starts.
    const float length = layers[layerIndex].states[state].length;
    return length > 0 ? seconds / length : 1.f;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    // The test against runs_ covers a call before Initialise, when layers are declared but nothing
    // runs yet.
    if (layer < 0 || layer >= layerCount() || layer >= static_cast<int>(runs_.size())) return {};
    const LayerRun& run = runs_[layer];
    if (run.state < 0) return {};
    const AnimatorState& s = layers[layer].states[run.state];
    return {s.name, s.length, NormalizedTime(layer, run.state, run.time)};
}

// Switches at once, without a fade or any conditions, and restarts the state if it is already
// playing. An unknown layer or state returns false and leaves the layer's run alone.
bool Animator::Play(std::string_view state, int layer) {
    if (!initialised_ || runs_.size() != layers.size()) Initialise();
    if (layer < 0 || layer >= layerCount()) return false;
    const int index = StateIndex(layers[layer], state);
    if (index < 0) return false;
    Enter(layer, index, 0);
    return true;
}

// All conditions must hold. An empty list holds as well, which lets a transition depend on exit
// time alone.
bool Animator::ConditionsHold(const AnimatorTransition& t, const TransitionLinks& links) const {
    for (size_t k = 0; k < t.conditions.size(); ++k) {
        const AnimatorCondition& c = t.conditions[k];
        const int index = links.parameters[k];
        // An unknown parameter blocks the transition in every mode, including IfNot, which would
        // otherwise pass on a missing value.
        if (index < 0) return false;
        const ParameterValue* v = &values_[static_cast<size_t>(index)];
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v->value != 0; break;
            case AnimatorConditionMode::IfNot: ok = v->value == 0; break;
            case AnimatorConditionMode::Greater: ok = v->value > c.threshold; break;
            case AnimatorConditionMode::Less: ok = v->value < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = v->value == c.threshold; break;
            case AnimatorConditionMode::NotEqual: ok = v->value != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// A transition that fires uses up the triggers it tested.
void Animator::ConsumeTriggers(const TransitionLinks& links) {
    for (int index : links.parameters)
        if (index >= 0 && values_[static_cast<size_t>(index)].type == AnimatorParameterType::Trigger)
            values_[static_cast<size_t>(index)].value = 0;
}

// Any-state transitions come first; they never restart the state already playing. A transition
// with neither conditions nor exit time would fire every frame, so it never fires.
std::pair<const AnimatorTransition*, const Animator::TransitionLinks*> Animator::Choose(int layerIndex) const {
    const AnimatorLayer& layer = layers[layerIndex];
    const LayerRun& run = runs_[layerIndex];
    const LayerLinks& links = links_[layerIndex];
    const float normalized = NormalizedTime(layerIndex, run.state, run.time);
    auto ready = [&](const AnimatorTransition& t, const TransitionLinks& l) {
        if (t.conditions.empty() && !t.hasExitTime) return false;
        // The time counts on across loops, so an exit time of 1.5 in a looping state waits for one
        // and a half plays, and once passed it stays met until the state is left.
        if (t.hasExitTime && normalized < t.exitTime) return false;
        return l.to >= 0 && ConditionsHold(t, l);
    };
    // List order is priority: the first transition that is ready wins, here and in the loop below.
    for (size_t k = 0; k < layer.anyStateTransitions.size(); ++k) {
        const TransitionLinks& l = links.anyStateTransitions[k];
        if (l.to != run.state && ready(layer.anyStateTransitions[k], l)) return {&layer.anyStateTransitions[k], &l};
    }
    for (size_t k = 0; k < layer.transitions.size(); ++k) {
        const TransitionLinks& l = links.transitions[k];
        if (l.from == run.state && ready(layer.transitions[k], l)) return {&layer.transitions[k], &l};
    }
    return {nullptr, nullptr};
}

// The outgoing state and its time are saved before they are overwritten. There is room for one
// outgoing state only, so a switch in mid-fade drops the older one. Without a fade, previous
// becomes -1 and the change is a hard cut.
void Animator::Enter(int layerIndex, int state, float fadeSeconds) {
    LayerRun& run = runs_[layerIndex];
    run.previous = fadeSeconds > 0 ? run.state : -1;
    run.previousTime = run.time;
    run.state = state;
    run.time = 0;
    run.fade = run.fadeTotal = fadeSeconds > 0 ? fadeSeconds : 0;
}

// Time runs first, so an exit time is met in the frame that reaches it; at most one transition
// per layer per step keeps a chain of transitions from running through in one frame.
void Animator::Advance(float dt) {
    // A changed number of layers rebuilds everything, which restarts all layers and not just the
    // new one.
    if (!initialised_ || runs_.size() != layers.size()) Initialise();
    // A negative animator speed stops the clocks instead of running them backwards. Fades use this
    // scaled time too, but not the speed of the single state.
    const float scaled = std::max(0.f, dt * speed);
    for (int i = 0; i < layerCount(); ++i) {
        LayerRun& run = runs_[i];
        if (run.state < 0) continue;
        const float before = run.time;
        run.time += scaled * layers[i].states[run.state].speed;
        // Raised before a transition is chosen, so events reached in this step still fire when the
        // step also leaves the state.
        RaiseEvents(i, run.state, before, run.time);
        if (run.previous >= 0) run.previousTime += scaled * layers[i].states[run.previous].speed;
        run.fade = std::max(0.f, run.fade - scaled);
        // The outgoing state goes when the fade runs out: 0.25 seconds in steps of 0.1 leaves
        // 0.15, 0.05, then 0, and the third step drops it.
        if (run.fade <= 0) run.previous = -1;
        if (auto [t, links] = Choose(i); t) {
            ConsumeTriggers(*links);
            // The new state starts at time 0 and first gains time in the next step.
            Enter(i, links->to, t->duration);
        }
    }
}

// An event fires once per play of its state: every loop of a looping state, once for the others.
void Animator::RaiseEvents(int layerIndex, int state, float fromSeconds, float toSeconds) {
    const AnimatorState& s = layers[layerIndex].states[state];
    if (s.events.empty() || toSeconds <= fromSeconds) return;
    const float from = NormalizedTime(layerIndex, state, fromSeconds);
    const float to = NormalizedTime(layerIndex, state, toSeconds);
    for (const AnimatorEvent& e : s.events) {
        const float lastPlay = s.loop ? std::floor(to) : 0;
        // Tries the event in each play the step touches. For a looping state going from 0.9 to
        // 2.1, an event at 0.5 is tested at 0.5, 1.5 and 2.5, and only 1.5 lies inside the step.
        for (float play = s.loop ? std::floor(from) : 0; play <= lastPlay; ++play) {
            const float at = play + e.time;
            // Time 0 fires on entering the state.
            if ((at > from || (fromSeconds == 0 && at == from)) && at <= to) AnimationEvent.Invoke(e.name);
        }
    }
}

// Gives the weight, not the phase; a state that is neither playing nor fading out has weight 0.
float Animator::Pose(std::string_view state, int layer) const {
    for (const AnimatorPoseValue& p : PoseValues())
        if (p.layer == layer && p.state == state) return p.weight;
    return 0;
}

std::vector<AnimatorPoseValue> Animator::PoseValues() const {
    std::vector<AnimatorPoseValue> out;
    auto phase = [&](int layer, int state, float seconds) {
        const float n = NormalizedTime(layer, state, seconds);
        // A looping state wraps, so 2.3 becomes 0.3; any other holds at its end, 1.
        return layers[layer].states[state].loop ? n - std::floor(n) : std::min(n, 1.f);
    };
    for (int i = 0; i < layerCount() && i < static_cast<int>(runs_.size()); ++i) {
        const LayerRun& run = runs_[i];
        if (run.state < 0) continue;
        // With 0.1 seconds left of a 0.4 second fade the new state weighs 0.75 and the outgoing
        // one 0.25. The two always add up to 1; the layer's own weight is not included.
        const float fadingIn = run.fadeTotal > 0 && run.previous >= 0 ? 1 - run.fade / run.fadeTotal : 1.f;
        out.push_back({i, layers[i].states[run.state].name, phase(i, run.state, run.time), fadingIn});
        if (run.previous >= 0 && fadingIn < 1)
            out.push_back({i, layers[i].states[run.previous].name, phase(i, run.previous, run.previousTime), 1 - fadingIn});
    }
    return out;
}

}  // namespace mega
