#pragma once
// Scripted input, one command per line, '#' starts a comment; times are seconds of simulated
// run time since start (frames of the headless frame length):
//   at 1.0 click btn_Play          press the button whose object is named btn_Play
//   at 2.0 stick 0.5 1             hold the movement joystick at (x, y) until changed
//   at 3.0 type inp_Name Zoë       type the text into a field, one character at a time
//   at 3.5 erase inp_Name          erase the field's last character
//   at 4.0 clear inp_Name          empty the field
//   at 5.0 view 1280 720           the player's view is this many pixels from now on
//   at 66 check 5f0c9a13d2e4b788   the match that just ended must come out with this digest
//   at 5.0 shot menu.png           windowed: save the frame as PNG (headless runs skip shots)
//   at 5.0 shot up.png on levelup  windowed: save it at the next moment of a kind (ShotMoments)
//   at 70 quit                     end the run
// A replay starts with a header line (see ReplayHeader) before its first command.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ReplayHeader.hpp"
#include "platform/core/Math.hpp"

namespace mega {

class Scene;

struct InputCommand {
    enum class Kind { Click, Stick, Type, Clear, Erase, View, Check, Quit, Shot };
    double time = 0;
    Kind kind = Kind::Quit;
    std::string target;  // object name; for a shot, the moment it waits for (empty: now)
    std::string text;    // typed text; for a shot, the PNG file
    Vector2 stick;
    int width = 0, height = 0;  // view
    int line = 0;
};

class InputScript {
public:
    // Parses the whole script; on a bad line returns false with "FILE:LINE: what" in `error`.
    bool Parse(const std::string& text, const std::string& fileName, std::string& error);
    bool Load(const std::string& path, std::string& error);

    // Runs every command due at `now`; returns false once a quit command ran.
    bool RunDue(double now, Scene& scene);
    bool Exhausted() const { return next_ >= commands_.size(); }
    bool HasQuit() const;
    bool HasShots() const;
    // The shot commands run since the last call, for the windowed run to take.
    std::vector<InputCommand> TakeShots();
    double LastCommandTime() const { return commands_.empty() ? 0 : commands_.back().time; }
    const std::vector<InputCommand>& commands() const { return commands_; }
    // A replay's header; nothing for a plain script.
    const std::optional<ReplayHeader>& header() const { return header_; }

    // Called as view and check commands come due: they speak to the runner, not to the stage.
    std::function<void(int width, int height)> onView;
    std::function<void(const std::string& digest)> onCheck;

private:
    void Run(const InputCommand& c, Scene& scene);
    std::vector<InputCommand> commands_;
    std::optional<ReplayHeader> header_;
    std::vector<InputCommand> shots_;
    size_t next_ = 0;
};

}  // namespace mega
