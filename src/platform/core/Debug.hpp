#pragma once
// The debug log. The game writes its few log lines here; tests capture them with a sink.
#include <functional>
#include <string>

namespace mega {

enum class LogLevel { Info, Warning, Error };

class Debug {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;
    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);
    // Replaces where log lines go; an empty sink restores standard error. Returns the old sink.
    static Sink SetSink(Sink sink);
    // Suppress printing (headless runs print only errors unless verbose).
    static void SetVerbose(bool verbose);
};

// Collects every log line while alive; restores the previous sink when it goes.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::string& Text() const { return text_; }
    int Count() const { return count_; }
    bool Contains(const std::string& fragment) const { return text_.find(fragment) != std::string::npos; }

private:
    Debug::Sink previous_;
    std::string text_;
    int count_ = 0;
};

}  // namespace mega
