#include "platform/ui/InputField.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(InputField);

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at text[i], or 0 when it is malformed (stray or
// missing continuation bytes, overlong forms, surrogates, past U+10FFFF).
size_t SequenceLength(const std::string& text, size_t i) {
    auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b = at(i);
    size_t n = b < 0x80 ? 1 : (b >= 0xC2 && b <= 0xDF) ? 2 : (b >= 0xE0 && b <= 0xEF) ? 3 : (b >= 0xF0 && b <= 0xF4) ? 4 : 0;
    if (n == 0 || i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if (!IsContinuation(at(i + k))) return 0;
    if (n == 3 && ((b == 0xE0 && at(i + 1) < 0xA0) || (b == 0xED && at(i + 1) >= 0xA0))) return 0;
    if (n == 4 && ((b == 0xF0 && at(i + 1) < 0x90) || (b == 0xF4 && at(i + 1) >= 0x90))) return 0;
    return n;
}

// Typed text may come from anywhere (scripts, the clipboard): malformed bytes become U+FFFD, so
// every byte counted belongs to exactly one whole character.
std::string WellFormed(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t n = SequenceLength(text, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

}  // namespace

int InputField::CharacterCount(const std::string& utf8) {
    int count = 0;
    for (unsigned char byte : utf8)
        if (!IsContinuation(byte)) ++count;
    return count;
}

std::string InputField::TruncateToCharacters(const std::string& utf8, int limit) {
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
    std::string text = WellFormed(value);
    return characterLimit > 0 ? TruncateToCharacters(text, characterLimit) : text;
}

void InputField::SetTextWithoutNotify(const std::string& value) { text_ = Limited(value); }

void InputField::SetText(const std::string& value) {
    std::string next = Limited(value);
    if (next == text_) return;
    text_ = std::move(next);
    onValueChanged.Invoke(text_);
}

void InputField::TypeCharacter(const std::string& utf8Char) {
    if (Edited.HasSubscribers()) Edited.Invoke(*this, Edit::Type, utf8Char);
    SetText(text_ + utf8Char);
}

void InputField::Clear() {
    if (Edited.HasSubscribers()) Edited.Invoke(*this, Edit::Clear, "");
    SetText("");
}

void InputField::Backspace() {
    if (Edited.HasSubscribers()) Edited.Invoke(*this, Edit::Erase, "");
    if (text_.empty()) return;
    size_t end = text_.size() - 1;
    while (end > 0 && IsContinuation(static_cast<unsigned char>(text_[end]))) --end;
    SetText(text_.substr(0, end));
}

bool InputField::IsEditable() const { return interactable && isActiveAndEnabled(); }

void InputField::Reflect(FieldBinder& f) {
    f("characterLimit", characterLimit);
    f("interactable", interactable);
    f("placeholder", placeholder);
    std::string initial = text_;
    f("text", initial);
    text_ = Limited(initial);
}

}  // namespace mega
