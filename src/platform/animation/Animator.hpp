#pragma once
// A state machine per layer, read from the template file: states with a length in seconds,
// transitions on trigger, bool and float parameters (from a state or from any state), and
// exit-time transitions. The renderer reads a pose value per state (its blend weight) to drive
// procedural animation.
//
//   { "type": "Animator",
//     "parameters": [ { "name": "Speed", "type": "Float" }, { "name": "Death", "type": "Trigger" } ],
//     "layers": [ { "name": "Base", "defaultState": "Idle",
//       "states": [ { "name": "Idle", "length": 1.0 }, { "name": "Walk", "length": 0.8 } ],
//       "transitions": [ { "from": "Idle", "to": "Walk",
//                          "conditions": [ { "parameter": "Speed", "mode": "Greater", "threshold": 0.1 } ] } ],
//       "anyStateTransitions": [ { "to": "Die", "conditions": [ { "parameter": "Death", "mode": "If" } ] } ] } ] }
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

enum class AnimatorParameterType { Float, Bool, Trigger };
MEGA_ENUM_NAMES(AnimatorParameterType, "Float", "Bool", "Trigger");

// If / IfNot test a bool or trigger; the others compare a float with the threshold.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
MEGA_ENUM_NAMES(AnimatorConditionMode, "If", "IfNot", "Greater", "Less", "Equals", "NotEqual");

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    bool defaultBool = false;
    void Reflect(FieldBinder& f);
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
    void Reflect(FieldBinder& f);
};

struct AnimatorTransition {
    std::string from;  // unused in a layer's anyStateTransitions
    std::string to;
    std::vector<AnimatorCondition> conditions;
    // With an exit time the transition also waits for the source state to reach that
    // normalised time; a transition without conditions needs one.
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;  // seconds of cross-fade in the pose values
    void Reflect(FieldBinder& f);
};

// A named moment of a state (at a normalised time, 0..1 of one play) that the animator announces
// through AnimationEvent when the state's time passes it; stage data binds game calls to them.
struct AnimatorEvent {
    float time = 0;
    std::string name;
    void Reflect(FieldBinder& f);
};

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds at speed 1
    float speed = 1;
    bool loop = true;
    std::vector<AnimatorEvent> events;
    void Reflect(FieldBinder& f);
};

struct AnimatorLayer {
    std::string name;
    std::string defaultState;  // the first state when empty
    float weight = 1;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<AnimatorTransition> anyStateTransitions;
    void Reflect(FieldBinder& f);
};

struct AnimatorStateInfo {
    std::string name;
    float length = 0;
    float normalizedTime = 0;  // whole loops plus the fraction of the current one
    bool IsName(std::string_view n) const { return name == n; }
};

// One state's share of its layer's pose: weight 1 when alone, less while cross-fading.
struct AnimatorPoseValue {
    int layer = 0;
    std::string state;
    float normalizedTime = 0;
    float weight = 0;
};

class Animator : public Component {
public:
    // The name of each state event passed, in the frame it is passed.
    Event<const std::string&> AnimationEvent;

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    float speed = 1;

    // Parameters that were not declared are created on first write, with the written type.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetFloat(std::string_view name, float value);
    void SetBool(std::string_view name, bool value);
    float GetFloat(std::string_view name) const;
    bool GetBool(std::string_view name) const;

    // An empty info (no name, length 0) for a layer that does not exist.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    int layerCount() const { return static_cast<int>(layers.size()); }
    // Jumps straight to a state of a layer, from its start. False when there is no such state.
    bool Play(std::string_view state, int layer = 0);

    // Weight (0..1) of a state in a layer's pose; 0 for a state that is not playing.
    float Pose(std::string_view state, int layer = 0) const;
    // Every state with a weight above zero, in layer order.
    std::vector<AnimatorPoseValue> PoseValues() const;

    // Advances every layer by dt seconds. The scene's AnimatorSystem calls it once a frame with
    // the scaled frame time, after the frame's Updates and sequences.
    void Advance(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Reflect(FieldBinder& f) override;

private:
    struct ParameterValue {
        std::string name;
        AnimatorParameterType type;
        float value = 0;  // bools and triggers: 0 or 1
    };
    struct LayerRun {
        int state = -1;
        float time = 0;  // seconds in the current state
        int previous = -1;
        float previousTime = 0;
        float fade = 0;      // seconds of cross-fade left
        float fadeTotal = 0;
    };

    // A transition's states and its conditions' parameters by index, looked up once from the
    // names in `layers` (-1 for a name that is not there).
    struct TransitionLinks {
        int from = -1, to = -1;
        std::vector<int> parameters;
    };
    struct LayerLinks {
        std::vector<TransitionLinks> transitions, anyStateTransitions;
    };

    void Initialise();
    void Link();
    TransitionLinks LinksOf(const AnimatorLayer& layer, const AnimatorTransition& t) const;
    int ParameterIndex(std::string_view name) const;
    void CheckMachine() const;
    ParameterValue* Find(std::string_view name);
    const ParameterValue* Find(std::string_view name) const;
    ParameterValue& FindOrAdd(std::string_view name, AnimatorParameterType type);
    int StateIndex(const AnimatorLayer& layer, std::string_view name) const;
    bool ConditionsHold(const AnimatorTransition& t, const TransitionLinks& links) const;
    void ConsumeTriggers(const TransitionLinks& links);
    // The transition to take and its links, or nulls.
    std::pair<const AnimatorTransition*, const TransitionLinks*> Choose(int layerIndex) const;
    void Enter(int layerIndex, int state, float fadeSeconds);
    float NormalizedTime(int layerIndex, int state, float seconds) const;
    void RaiseEvents(int layerIndex, int state, float fromSeconds, float toSeconds);

    std::vector<ParameterValue> values_;
    std::vector<LayerRun> runs_;
    std::vector<LayerLinks> links_;
    bool initialised_ = false;
};

}  // namespace mega
