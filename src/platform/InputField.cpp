/*
 * Holds a field's text as UTF-8 and keeps it within a limit counted in code points, not bytes.
 * Typing and erasing build a new string and hand it to SetText, which cuts it to the limit and
 * notifies only if the stored text changes. Silent setting and loading apply the same limit but
 * notify nobody.
 */
#include "platform/InputField.hpp"

#include "platform/ComponentRegistry.hpp"
#include "platform/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(InputField);

namespace {

// Bytes of the form 10xxxxxx follow a lead byte, so counting the others counts code points: "é" is
// C3 A9 and counts once.
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

int InputField::CharacterCount(const std::string& utf8) {
    int count = 0;
    for (unsigned char byte : utf8)
        if (!IsContinuation(byte)) ++count;
    return count;
}

std::string InputField::TruncateToCharacters(const std::string& utf8, int limit) {
    // Zero means an empty result here, whereas Limited reads a limit of zero as no limit and never
    // passes it on.
    if (limit <= 0) return {};
    int count = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (IsContinuation(static_cast<unsigned char>(utf8[i]))) continue;
        // A lead byte past the limit: cut before it, keeping the last character whole.
        if (++count > limit) return utf8.substr(0, i);
    }
    return utf8;
}

std::string InputField::Limited(const std::string& value) const {
    return characterLimit > 0 ? TruncateToCharacters(value, characterLimit) : value;
}

void InputField::SetTextWithoutNotify(const std::string& value) { text_ = Limited(value); }

void InputField::SetText(const std::string& value) {
    std::string next = Limited(value);
    // In a full field a typed character is cut off again, so the text is equal and no event is
    // raised.
    if (next == text_) return;
    text_ = std::move(next);
    onValueChanged.Invoke(text_);
}

void InputField::TypeCharacter(const std::string& utf8Char) { SetText(text_ + utf8Char); }

void InputField::Backspace() {
    if (text_.empty()) return;
    // Walks back from the last byte to its lead byte: for "aé" (61 C3 A9) end goes from 2 to 1 and
    // "a" remains.
    size_t end = text_.size() - 1;
    while (end > 0 && IsContinuation(static_cast<unsigned char>(text_[end]))) --end;
    SetText(text_.substr(0, end));
}

bool InputField::IsEditable() const { return interactable && isActiveAndEnabled(); }

void InputField::Reflect(FieldBinder& f) {
    f("characterLimit", characterLimit);
    f("interactable", interactable);
    f("placeholder", placeholder);
    // The binder works on a copy so that loaded text passes through the limit, which therefore has
    // to be bound earlier.
    std::string initial = text_;
    f("text", initial);
    text_ = Limited(initial);
}

}  // namespace mega
