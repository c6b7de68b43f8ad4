#include "app/InputScript.hpp"

#include <algorithm>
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
bool ParseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// The UTF-8 characters of a string, each as its own string (a bad byte counts as one).
std::vector<std::string> Utf8Characters(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        len = std::min(len, s.size() - i);
        out.push_back(s.substr(i, len));
        i += len;
    }
    return out;
}
}  // namespace

bool InputScript::Load(const std::string& path, std::string& error) {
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
    next_ = 0;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) {
        error = fileName + ":" + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line.substr(first));
        std::string at, when, verb;
        words >> at >> when >> verb;
        InputCommand c;
        c.line = number;
        if (at != "at") return fail("expected 'at TIME COMMAND ...'");
        if (!ParseNumber(when, c.time) || c.time < 0) return fail("bad time '" + when + "'");
        if (!commands_.empty() && c.time < commands_.back().time) return fail("times must not go backwards");
        std::string rest;
        std::getline(words, rest);
        size_t restStart = rest.find_first_not_of(" \t");
        rest = restStart == std::string::npos ? "" : rest.substr(restStart);
        if (verb == "click" || verb == "clear") {
            c.kind = verb == "click" ? InputCommand::Kind::Click : InputCommand::Kind::Clear;
            std::istringstream r(rest);
            std::string extra;
            r >> c.target >> extra;
            if (c.target.empty() || !extra.empty()) return fail("expected '" + verb + " NAME'");
        } else if (verb == "stick") {
            c.kind = InputCommand::Kind::Stick;
            std::istringstream r(rest);
            std::string xs, ys, extra;
            r >> xs >> ys >> extra;
            double x, y;
            if (!ParseNumber(xs, x) || !ParseNumber(ys, y) || !extra.empty() || std::fabs(x) > 1 || std::fabs(y) > 1)
                return fail("expected 'stick X Y' with X and Y in [-1, 1]");
            c.stick = {static_cast<float>(x), static_cast<float>(y)};
        } else if (verb == "type") {
            c.kind = InputCommand::Kind::Type;
            size_t space = rest.find_first_of(" \t");
            if (rest.empty() || space == std::string::npos) return fail("expected 'type NAME TEXT'");
            c.target = rest.substr(0, space);
            c.text = rest.substr(space + 1);
        } else if (verb == "shot") {
            c.kind = InputCommand::Kind::Shot;
            std::istringstream r(rest);
            std::string on, extra;
            r >> c.text >> on >> c.target >> extra;
            bool moment = on == "on" && ShotMoments::Knows(c.target);
            if (c.text.empty() || !(on.empty() || moment) || !extra.empty())
                return fail("expected 'shot FILE' or 'shot FILE on " + ShotMoments::KindsList() + "'");
        } else if (verb == "quit") {
            c.kind = InputCommand::Kind::Quit;
            if (!rest.empty()) return fail("expected 'quit' alone");
        } else {
            return fail("unknown command '" + verb + "' (click, stick, type, clear, shot, quit)");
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

std::vector<InputCommand> InputScript::TakeShots() { return std::exchange(shots_, {}); }

bool InputScript::RunDue(double now, Scene& scene) {
    while (next_ < commands_.size() && commands_[next_].time <= now + 1e-9) {
        const InputCommand& c = commands_[next_++];
        if (c.kind == InputCommand::Kind::Quit) return false;
        if (c.kind == InputCommand::Kind::Shot) shots_.push_back(c);
        else
            Run(c, scene);
    }
    return true;
}

void InputScript::Run(const InputCommand& c, Scene& scene) {
    using Kind = InputCommand::Kind;
    if (c.kind == Kind::Stick) {
        Input::SetJoystick(c.stick);
        return;
    }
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
    for (const std::string& ch : Utf8Characters(c.text)) field->TypeCharacter(ch);
}

}  // namespace mega
