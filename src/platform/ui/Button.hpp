#pragma once
// A pressable control. Click() is what a press does: it raises onClick only when the button can
// be pressed right now, so scripted input and hit testing obey the same rules as a finger.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"

namespace mega {

class Button : public Component {
public:
    // Every click that goes through, on any button, before its own listeners run: what a replay
    // recorder writes down, whoever clicked (a finger, a script, the autoplay driver).
    static inline Event<Button&> Clicked;

    Event<> onClick;
    bool interactable = true;

    // Interactable, enabled, on an active object, and its canvas (if any) visible.
    bool IsClickable() const;
    // Raises onClick when clickable; returns whether it did.
    bool Click();

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
