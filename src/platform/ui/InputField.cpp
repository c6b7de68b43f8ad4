#include "platform/ui/InputField.hpp"

#include <algorithm>
#include <utility>
#include <vector>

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

// The code point of the well-formed sequence of `n` bytes at text[i].
char32_t CodePoint(const std::string& text, size_t i, size_t n) {
    auto at = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(text[i + k])); };
    if (n == 1) return at(0);
    char32_t cp = at(0) & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (at(k) & 0x3F);
    return cp;
}

// C0 and C1 controls and DEL: a name holding them would print as terminal commands.
bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// Code points that attach to the one before them (combining marks, variation selectors, skin
// tones, tags) or join it to the next (the zero-width joiner): a cut must not come between.
bool Extends(char32_t cp) {
    static constexpr std::pair<char32_t, char32_t> kRanges[] = {
        {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
        {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
        {0x200C, 0x200D}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0x1F3FB, 0x1F3FF},
        {0xE0020, 0xE007F}, {0xE0100, 0xE01EF}};
    for (auto [lo, hi] : kRanges)
        if (cp >= lo && cp <= hi) return true;
    return false;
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
    // Where each code point starts, and what it is.
    std::vector<size_t> starts;
    std::vector<char32_t> points;
    for (size_t i = 0; i < utf8.size();) {
        size_t n = std::max<size_t>(1, SequenceLength(utf8, i));
        starts.push_back(i);
        points.push_back(SequenceLength(utf8, i) ? CodePoint(utf8, i, n) : 0xFFFD);
        i += n;
    }
    size_t cut = static_cast<size_t>(limit);
    if (cut >= points.size()) return utf8;
    // Back before the character that a mark, a joiner or a selector past the cut belongs to.
    while (cut > 0 && (Extends(points[cut]) || points[cut - 1] == 0x200D)) --cut;
    return utf8.substr(0, starts[cut]);
}

std::string InputField::Printable(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        size_t n = std::max<size_t>(1, SequenceLength(utf8, i));
        if (!IsControl(CodePoint(utf8, i, n))) out.append(utf8, i, n);
        i += n;
    }
    return out;
}

std::string InputField::Limited(const std::string& value) const {
    std::string text = Printable(WellFormed(value));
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
