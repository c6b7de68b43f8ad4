#pragma once
// Writes a run down as a replay: its header, then every input as it happened, in the input
// script format. Clicks and field edits come from the controls' class-wide events, whoever made
// them (a finger, a script, the autoplay driver); the stick and the player's view are read before
// every frame and written when they change; each finished match leaves a check that a replay
// compares with its own. Times are the frames' times, cut to four decimals: a command comes due
// in the frame it was made in, never one later.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ReplayHeader.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Math.hpp"
#include "platform/ui/InputField.hpp"

namespace mega {

class Button;

class ReplayRecorder {
public:
    // The results' own replay button: pressing it saves a replay, and a replay must not.
    static constexpr const char* kUnrecordedButton = "btn_SaveReplay";

    // `clock`: the time of the frame about to run, which stamps the inputs made before it.
    ReplayRecorder(ReplayHeader header, std::function<double()> clock);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    ReplayHeader& header() { return header_; }
    // What the frame about to run reads: the stick, and the view it plays in (nothing: the
    // stage's own camera).
    void BeforeStep(Vector2 joystick, std::optional<Vector2> view);
    void MatchFinished(const std::string& digest);

    // The replay so far; a run that `ended` ends where it ended, with a quit.
    std::string Text(bool ended) const;
    bool Save(const std::string& path, bool ended, std::string& error) const;

    // A time and a stick value as the script loader reads them back, exactly.
    static std::string FormatTime(double seconds);
    static std::string FormatAxis(float value);

private:
    void Add(const std::string& command);
    void OnClicked(Button& button);
    void OnEdited(InputField& field, InputField::Edit edit, const std::string& text);

    ReplayHeader header_;
    std::function<double()> clock_;
    std::vector<std::string> lines_;
    std::optional<Vector2> stick_;
    std::optional<Vector2> view_;
    // The last line's typing, so that a word typed in one frame becomes one `type` command.
    size_t typingLine_ = static_cast<size_t>(-1);
    Event<Button&>::Token clickToken_ = 0;
    Event<InputField&, InputField::Edit, const std::string&>::Token editToken_ = 0;
};

}  // namespace mega
