/*
 * Turns the text of an input script into a checked list of timed commands, then plays them against
 * the scene as simulated time reaches them. Parsing is all or nothing for the caller: the first
 * bad line ends it with a file and line message, so running needs no syntax checks. A cursor into
 * the list marks what has already run and relies on times that never decrease. Stage commands act
 * on the joystick or on an object found by name, view and check commands go out through callbacks,
 * and shots are queued until the owner takes them.
 */
#include "app/InputScript.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

#include "app/ShotMoments.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Scene.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/window/Input.hpp"

namespace mega {
namespace {
// A day of game time: no run lasts longer.
constexpr double kMaxTime = 86400;

// Plain decimal only ("2", "-0.5", "66.25"): no hex, exponents, infinities or NaN.
bool ParseNumber(const std::string& s, double& out) {
    // A sign is skipped only when something follows it, so a lone "-" reaches the loop and is
    // refused there.
    size_t i = s.size() > 1 && (s[0] == '-' || s[0] == '+') ? 1 : 0;
    size_t digits = 0, points = 0;
    for (size_t k = i; k < s.size(); ++k) {
        if (std::isdigit(static_cast<unsigned char>(s[k]))) ++digits;
        else if (s[k] == '.' && points == 0)
            ++points;
        else
            return false;
    }
    // Zero digits covers the empty string and a bare ".", which is how callers get a missing word
    // refused. The upper limit counts digits on both sides of the point.
    if (digits == 0 || digits > 12) return false;
    out = std::strtod(s.c_str(), nullptr);
    return true;
}

// Exactly two numbers and nothing after them.
bool ParsePair(const std::string& rest, double& a, double& b) {
    std::istringstream r(rest);
    std::string as, bs, extra;
    // Words that are absent leave their strings empty, and ParseNumber refuses those; a third word
    // lands in extra and fails the pair.
    r >> as >> bs >> extra;
    return ParseNumber(as, a) && ParseNumber(bs, b) && extra.empty();
}

// The upper bound also keeps the later cast to int in range. 1280 and 1280.0 pass, 0 and 12.5 do
// not.
bool IsWholePixels(double v) { return v >= 1 && v <= 65536 && v == std::floor(v); }

// The UTF-8 characters of a string, each as its own string (a bad byte counts as one).
std::vector<std::string> Utf8Characters(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 0xC3 shifted right by 5 is 0x6, so "ë" (0xC3
        // 0xAB) is taken as 2 bytes. A stray continuation byte matches no pattern and counts as 1.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A character cut off at the end of the string yields just the bytes that are left.
        len = std::min(len, s.size() - i);
        out.push_back(s.substr(i, len));
        i += len;
    }
    return out;
}
}  // namespace

bool InputScript::Load(const std::string& path, std::string& error) {
    // Binary mode hands the bytes over unchanged; Parse strips the carriage return of CRLF files
    // itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open input script";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path, error);
}

bool InputScript::Parse(const std::string& text, const std::string& fileName, std::string& error) {
    commands_.clear();
    header_.reset();
    next_ = 0;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Reads number by reference, so each message names the line being parsed at that moment.
    auto fail = [&](const std::string& what) {
        error = fileName + ":" + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        // '#' opens a comment only as the first non-blank character, so typed text may contain
        // one.
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line.substr(first));
        std::string at, when, verb;
        words >> at >> when >> verb;
        if (at == ReplayHeader::kKeyword) {
            // Comments and blank lines may come before the header, but a command or another header
            // may not.
            if (header_ || !commands_.empty()) return fail("the replay header must be the first line");
            std::string headerError;
            header_.emplace();
            if (!header_->Parse(line.substr(first + at.size()), headerError)) return fail(headerError);
            continue;
        }
        InputCommand c;
        c.line = number;
        if (at != "at") return fail("expected 'at TIME COMMAND ...'");
        if (!ParseNumber(when, c.time) || c.time < 0 || c.time > kMaxTime)
            return fail("bad time '" + when + "' (expected seconds in plain decimal, from 0 to " +
                        std::to_string(static_cast<int>(kMaxTime)) + ")");
        // Equal times are allowed and keep their file order. RunDue stops at the first command
        // that is not yet due, and LastCommandTime reads the last entry, so both depend on this
        // order.
        if (!commands_.empty() && c.time < commands_.back().time) return fail("times must not go backwards");
        std::string rest;
        // Takes what follows the verb with its inner spacing intact, which the type command needs;
        // only leading blanks are dropped.
        std::getline(words, rest);
        size_t restStart = rest.find_first_not_of(" \t");
        rest = restStart == std::string::npos ? "" : rest.substr(restStart);
        if (verb == "click" || verb == "clear" || verb == "erase") {
            c.kind = verb == "click" ? InputCommand::Kind::Click
                     : verb == "clear" ? InputCommand::Kind::Clear
                                       : InputCommand::Kind::Erase;
            std::istringstream r(rest);
            std::string extra;
            r >> c.target >> extra;
            if (c.target.empty() || !extra.empty()) return fail("expected '" + verb + " NAME'");
        } else if (verb == "stick") {
            c.kind = InputCommand::Kind::Stick;
            double x, y;
            // The limit holds for each axis separately, so the corner (1, 1) is accepted.
            if (!ParsePair(rest, x, y) || std::fabs(x) > 1 || std::fabs(y) > 1)
                return fail("expected 'stick X Y' with X and Y in [-1, 1]");
            c.stick = {static_cast<float>(x), static_cast<float>(y)};
        } else if (verb == "type") {
            c.kind = InputCommand::Kind::Type;
            size_t space = rest.find_first_of(" \t");
            if (rest.empty() || space == std::string::npos) return fail("expected 'type NAME TEXT'");
            c.target = rest.substr(0, space);
            // Exactly one separator is skipped. Further spaces belong to the text, trailing ones
            // included.
            c.text = rest.substr(space + 1);
        } else if (verb == "view") {
            c.kind = InputCommand::Kind::View;
            double w, h;
            if (!ParsePair(rest, w, h) || !IsWholePixels(w) || !IsWholePixels(h))
                return fail("expected 'view WIDTH HEIGHT' in whole pixels");
            c.width = static_cast<int>(w);
            c.height = static_cast<int>(h);
        } else if (verb == "check") {
            c.kind = InputCommand::Kind::Check;
            std::istringstream r(rest);
            std::string extra;
            r >> c.text >> extra;
            if (c.text.empty() || !extra.empty()) return fail("expected 'check DIGEST'");
        } else if (verb == "shot") {
            c.kind = InputCommand::Kind::Shot;
            std::istringstream r(rest);
            std::string on, extra;
            r >> c.text >> on >> c.target >> extra;
            // The words after the file are either both absent or "on" with a moment ShotMoments
            // knows; anything else fails below.
            bool moment = on == "on" && ShotMoments::Knows(c.target);
            if (c.text.empty() || !(on.empty() || moment) || !extra.empty())
                return fail("expected 'shot FILE' or 'shot FILE on " + ShotMoments::KindsList() + "'");
        } else if (verb == "quit") {
            c.kind = InputCommand::Kind::Quit;
            if (!rest.empty()) return fail("expected 'quit' alone");
        } else {
            return fail("unknown command '" + verb + "' (click, stick, type, erase, clear, view, check, shot, quit)");
        }
        commands_.push_back(std::move(c));
    }
    return true;
}

bool InputScript::HasQuit() const {
    return std::any_of(commands_.begin(), commands_.end(),
                       [](const InputCommand& c) { return c.kind == InputCommand::Kind::Quit; });
}

bool InputScript::HasShots() const {
    return std::any_of(commands_.begin(), commands_.end(),
                       [](const InputCommand& c) { return c.kind == InputCommand::Kind::Shot; });
}

// Hands over the queue and leaves it empty, so each shot is delivered once.
std::vector<InputCommand> InputScript::TakeShots() { return std::exchange(shots_, {}); }

// Several commands can run in one call, in list order. The cursor moves before a command is
// handled, so none runs twice, and a quit leaves the commands after it unrun for that call.
bool InputScript::RunDue(double now, Scene& scene) {
    // The small slack absorbs rounding in the clock: at now = 0.9999999999 a command for 1.0 still
    // runs instead of slipping to the next frame.
    while (next_ < commands_.size() && commands_[next_].time <= now + 1e-9) {
        // The reference points into commands_, so nothing a command sets off may parse this script
        // again while it runs.
        const InputCommand& c = commands_[next_++];
        if (c.kind == InputCommand::Kind::Quit) return false;
        if (c.kind == InputCommand::Kind::Shot)
            shots_.push_back(c);
        else
            Run(c, scene);
    }
    return true;
}

// Quit and Shot are dealt with in RunDue and must not get here: a kind not tested below falls
// through to typing. A target that can't be found is logged and skipped, and the script goes on.
void InputScript::Run(const InputCommand& c, Scene& scene) {
    using Kind = InputCommand::Kind;
    if (c.kind == Kind::Stick) {
        Input::SetJoystick(c.stick);
        return;
    }
    if (c.kind == Kind::View) {
        if (onView) onView(c.width, c.height);
        return;
    }
    if (c.kind == Kind::Check) {
        if (onCheck) onCheck(c.text);
        return;
    }
    // Looked up when the command runs, not when it is parsed, because the object may not exist
    // until then.
    GameObject* object = scene.Find(c.target);
    std::string where = "input script line " + std::to_string(c.line) + ": ";
    if (c.kind == Kind::Click) {
        Button* button = object ? object->GetComponent<Button>() : nullptr;
        if (!button || !button->IsClickable()) {
            Debug::LogWarning(where + "no clickable button named " + c.target);
            return;
        }
        button->Click();
        return;
    }
    InputField* field = object ? object->GetComponent<InputField>() : nullptr;
    if (!field) {
        Debug::LogWarning(where + "no input field named " + c.target);
        return;
    }
    if (c.kind == Kind::Clear) {
        field->Clear();
        return;
    }
    if (c.kind == Kind::Erase) {
        field->Backspace();
        return;
    }
    // Only Type is left here. "Zoë" becomes three calls, the last with both bytes of "ë" together,
    // so no call gets half a character.
    for (const std::string& ch : Utf8Characters(c.text)) field->TypeCharacter(ch);
}

}  // namespace mega
