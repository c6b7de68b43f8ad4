#pragma once
// Scripted input for headless runs, one command per line, '#' starts a comment; times are
// seconds of unscaled run time since start:
//   at 1.0 click btn_Play          press the button whose object is named btn_Play
//   at 2.0 stick 0.5 1             hold the movement joystick at (x, y) until changed
//   at 3.0 type inp_Name Zoë       type the text into a field, one character at a time
//   at 4.0 clear inp_Name          empty the field
//   at 5.0 shot menu.png           windowed: save the frame as PNG (headless runs skip shots)
//   at 5.0 shot up.png on levelup  windowed: save it at the next moment of a kind (ShotMoments)
//   at 70 quit                     end the run
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"

namespace mega {

class Scene;

struct InputCommand {
    enum class Kind { Click, Stick, Type, Clear, Quit, Shot };
    double time = 0;
    Kind kind = Kind::Quit;
    std::string target;  // object name; for a shot, the moment it waits for (empty: now)
    std::string text;    // typed text; for a shot, the PNG file
    Vector2 stick;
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

private:
    void Run(const InputCommand& c, Scene& scene);
    std::vector<InputCommand> commands_;
    std::vector<InputCommand> shots_;
    size_t next_ = 0;
};

}  // namespace mega
