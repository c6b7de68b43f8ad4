/*
 * Gathers a run's inputs as timed text commands, in the order they arrive. Clicks and edits come
 * through class-wide events, the stick and view through BeforeStep, and match digests through
 * MatchFinished; all are stamped with clock_ and kept in lines_. Nothing is written to disk before
 * Save, and Text puts the header in front only then, so changes made through header() during the
 * run still count.
 */
#include "app/ReplayRecorder.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/core/GameObject.hpp"
#include "platform/ui/Button.hpp"

namespace mega {

ReplayRecorder::ReplayRecorder(ReplayHeader header, std::function<double()> clock)
    : header_(std::move(header)), clock_(std::move(clock)) {
    // The handlers capture this object's address, so the tokens are kept for the destructor to
    // remove them.
    clickToken_ = Button::Clicked.Subscribe([this](Button& b) { OnClicked(b); }, this);
    editToken_ = InputField::Edited.Subscribe(
        [this](InputField& f, InputField::Edit e, const std::string& text) { OnEdited(f, e, text); }, this);
}

ReplayRecorder::~ReplayRecorder() {
    Button::Clicked.Unsubscribe(clickToken_);
    InputField::Edited.Unsubscribe(editToken_);
}

std::string ReplayRecorder::FormatTime(double seconds) {
    // Cuts instead of rounding: 2.50009 becomes 25000 ticks and prints as 2.5. The small addition
    // keeps a product such as 24999.9999999, a hair under a whole tick, from losing that tick.
    const long long ticks = static_cast<long long>(std::floor(seconds * 10000 + 1e-6));
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%04lld", ticks / 10000, ticks % 10000);
    std::string out = text;
    while (out.back() == '0') out.pop_back();
    // The zeros are stripped only as far as the point, so 10 goes from "10.0000" through "10." to
    // "10" and keeps its own zero.
    if (out.back() == '.') out.pop_back();
    return out;
}

// The shortest text that reads back as the same float through the script's reader; the exact
// double of the float where that ever fails.
std::string ReplayRecorder::FormatAxis(float value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    std::string out(text, result.ptr);
    // strtod rounds to a double and the cast rounds again to a float, so the text is checked by
    // the same route. Seventeen digits are enough to give back any finite double exactly.
    if (static_cast<float>(std::strtod(out.c_str(), nullptr)) != value) {
        std::snprintf(text, sizeof text, "%.17g", static_cast<double>(value));
        out = text;
    }
    return out;
}

void ReplayRecorder::Add(const std::string& command) {
    lines_.push_back("at " + FormatTime(clock_()) + " " + command);
    // Ends the current typing, so text typed after another command starts its own line and the
    // order of inputs is kept.
    typingLine_ = static_cast<size_t>(-1);
}

void ReplayRecorder::BeforeStep(Vector2 joystick, std::optional<Vector2> view) {
    if (view && (!view_ || !(*view == *view_))) {
        Add("view " + std::to_string(static_cast<int>(view->x)) + " " + std::to_string(static_cast<int>(view->y)));
        view_ = view;
    }
    // Until a stick line exists, a centred stick counts as unchanged and writes nothing. Once it
    // has moved, the return to the centre is written like any other change.
    if (!stick_ ? !(joystick == Vector2{}) : !(joystick == *stick_)) {
        Add("stick " + FormatAxis(joystick.x) + " " + FormatAxis(joystick.y));
        stick_ = joystick;
    }
}

void ReplayRecorder::MatchFinished(const std::string& digest) { Add("check " + digest); }

void ReplayRecorder::OnClicked(Button& button) {
    const std::string& name = button.gameObject().name();
    if (name != kUnrecordedButton) Add("click " + name);
}

void ReplayRecorder::OnEdited(InputField& field, InputField::Edit edit, const std::string& text) {
    const std::string& name = field.gameObject().name();
    if (edit == InputField::Edit::Erase) return Add("erase " + name);
    if (edit == InputField::Edit::Clear) return Add("clear " + name);
    // Typing in the same field in the same frame goes on the same line.
    const std::string start = "at " + FormatTime(clock_()) + " type " + name + " ";
    // The empty test must come first: with no lines, size() - 1 wraps to the same value that marks
    // no typing. The prefix includes the time and ends in a space after the name, so "a" then "b"
    // in one frame become "ab" only for the same field.
    if (!lines_.empty() && typingLine_ == lines_.size() - 1 && lines_.back().rfind(start, 0) == 0) {
        lines_.back() += text;
        return;
    }
    lines_.push_back(start + text);
    typingLine_ = lines_.size() - 1;
}

std::string ReplayRecorder::Text(bool ended) const {
    std::string text = header_.ToLine() + "\n";
    for (const std::string& line : lines_) text += line + "\n";
    if (ended) text += "at " + FormatTime(clock_()) + " quit\n";
    return text;
}

bool ReplayRecorder::Save(const std::string& path, bool ended, std::string& error) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << Text(ended);
    // Buffered text may fail to reach the disk only when the file is closed, so the stream is
    // tested afterwards; a failed open shows up there too.
    out.close();
    if (!out) {
        error = "cannot write the replay to " + path;
        return false;
    }
    return true;
}

}  // namespace mega
