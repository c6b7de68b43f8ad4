#pragma once
// A one-line text input. Its text is UTF-8; the character limit counts characters (code points),
// never bytes, and no edit ever leaves half a character behind. onValueChanged is raised after
// every edit that changes the text and never for one that leaves it as it was.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"

namespace mega {

class InputField : public Component {
public:
    // What a person (or a script) does to a field: typing, erasing the last character, clearing.
    enum class Edit { Type, Erase, Clear };
    // Every such edit on any field, as it is made, with the typed text: what a replay recorder
    // writes down. Text set from code is no edit.
    static inline Event<InputField&, Edit, const std::string&> Edited;

    Event<std::string> onValueChanged;
    int characterLimit = 0;  // 0 = unlimited
    bool interactable = true;
    std::string placeholder;
    bool isFocused = false;  // takes typing; set by the windowed backend on a click

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit), notifying when it changed.
    void SetText(const std::string& value);
    // Sets the text (cut to the limit) silently.
    void SetTextWithoutNotify(const std::string& value);
    // Appends typed text (one character or several), as much as the limit lets in.
    void TypeCharacter(const std::string& utf8Char);
    // Removes the last character.
    void Backspace();
    void Clear();
    // Whether typing reaches the field now (interactable, enabled and on an active object).
    bool IsEditable() const;

    // Characters (code points) in a UTF-8 string; stray continuation bytes count as none.
    static int CharacterCount(const std::string& utf8);
    // The longest prefix of at most `limit` characters that splits no character from the marks,
    // selectors and joiners that belong to it.
    static std::string TruncateToCharacters(const std::string& utf8, int limit);
    // The text without control characters (C0, DEL, C1); every printable character stays.
    static std::string Printable(const std::string& utf8);

    void Reflect(FieldBinder& f) override;

private:
    std::string Limited(const std::string& value) const;

    std::string text_;
};

}  // namespace mega
