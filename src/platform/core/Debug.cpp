/*
 * Sends each log line to the installed sink or, with none set, to standard error, where Info lines
 * can be muted; a LogCapture borrows the sink for its lifetime.
 */
#include "platform/core/Debug.hpp"

#include <cstdio>

namespace mega {
namespace {
Debug::Sink& CurrentSink() {
    // Built on first use, so logging from another file's static initialiser works.
    static Debug::Sink sink;
    return sink;
}
bool& Verbose() {
    static bool verbose = true;
    return verbose;
}
void Write(LogLevel level, const std::string& message) {
    // A sink gets Info lines even when verbose is off.
    if (auto& sink = CurrentSink()) {
        sink(level, message);
        return;
    }
    if (level == LogLevel::Info && !Verbose()) return;
    const char* prefix = level == LogLevel::Error ? "error: " : (level == LogLevel::Warning ? "warning: " : "");
    std::fprintf(stderr, "%s%s\n", prefix, message.c_str());
}
}  // namespace

void Debug::Log(const std::string& message) { Write(LogLevel::Info, message); }
void Debug::LogWarning(const std::string& message) { Write(LogLevel::Warning, message); }
void Debug::LogError(const std::string& message) { Write(LogLevel::Error, message); }

Debug::Sink Debug::SetSink(Sink sink) {
    Sink old = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return old;
}

void Debug::SetVerbose(bool verbose) { Verbose() = verbose; }

LogCapture::LogCapture() {
    previous_ = Debug::SetSink([this](LogLevel, const std::string& message) {
        text_ += message;
        text_ += '\n';
        ++count_;
    });
}

// Nested captures must end in reverse order, or a dead one's sink returns.
LogCapture::~LogCapture() { Debug::SetSink(std::move(previous_)); }

}  // namespace mega
