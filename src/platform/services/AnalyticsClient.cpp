/*
 * Gathers events in memory and moves them on in batches, to a file of JSON lines or, without a
 * data dir, to a list in memory. ReportEvent stamps and buffers; SendBufferedEvents joins the
 * ToLine text of the whole buffer into one payload for WriteQueue and clears the buffer only after
 * success. ReadQueue goes the other way through FromLine. Nothing here locks, so calls from
 * several threads must be ordered by the caller.
 */
#include "platform/services/AnalyticsClient.hpp"

#include "platform/core/Debug.hpp"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace mega {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

struct Globals {
    std::unique_ptr<AnalyticsClient> current;
};

// A function-local static is built on first use, so the order of static initialisation across
// files does not matter.
Globals& G() {
    static Globals globals;
    return globals;
}

void Log(const std::string& message) { Debug::LogWarning(message); }

// Wall clock time, so stamps can step backwards when the system clock is set.
long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The JSON type follows the variant's active type: int 3 is written as 3 and double 3.0 as 3.0, so
// each reads back as what it was.
Json ToJson(const AnalyticsValue& value) {
    return std::visit([](const auto& v) { return Json(v); }, value);
}

// The dump has no indentation and escapes newlines inside strings, so one record is exactly one
// line, as ReadQueue needs. Parameters keep their order; a repeated key keeps its first place with
// the last value.
std::string ToLine(const AnalyticsClient::Record& record) {
    Json params = Json::object();
    for (const auto& [key, value] : record.params) params[key] = ToJson(value);
    Json line = Json::object();
    line["event"] = record.event;
    line["params"] = std::move(params);
    line["timestamp"] = record.timestamp;
    // Invalid UTF-8 must not lose the whole event.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool FromJson(const Json& json, AnalyticsValue& value) {
    if (json.is_boolean()) {
        value = json.get<bool>();
    } else if (json.is_number_integer()) {
        value = static_cast<int>(json.get<long long>());
    } else if (json.is_number_float()) {
        value = json.get<double>();
    } else if (json.is_string()) {
        value = json.get<std::string>();
    } else {
        // Null, arrays and objects have no matching variant type; value is left untouched.
        return false;
    }
    return true;
}

bool FromLine(const std::string& text, AnalyticsClient::Record& record) {
    // With exceptions off, broken text such as a cut-off line yields a discarded value instead of
    // a throw.
    const Json line = Json::parse(text, nullptr, false);
    if (line.is_discarded() || !line.is_object()) return false;
    const auto event = line.find("event");
    // Only the event name is required. Without params the list stays empty, and without a
    // timestamp it stays 0.
    if (event == line.end() || !event->is_string()) return false;
    record.event = event->get<std::string>();
    const auto params = line.find("params");
    if (params != line.end() && params->is_object()) {
        for (const auto& [key, json] : params->items()) {
            AnalyticsValue value;
            if (FromJson(json, value)) record.params.emplace_back(key, std::move(value));
        }
    }
    const auto timestamp = line.find("timestamp");
    if (timestamp != line.end() && timestamp->is_number_integer()) record.timestamp = timestamp->get<long long>();
    return true;
}

}  // namespace

AnalyticsClient::AnalyticsClient(std::string dataDir) : dataDir_(std::move(dataDir)) {}

// Makes a memory-only client on first use. The reference holds only as long as that client lives,
// so fetch it again after SetCurrent.
AnalyticsClient& AnalyticsClient::Current() {
    auto& current = G().current;
    if (!current) current = std::make_unique<AnalyticsClient>("");
    return *current;
}

// The swap hands the former client to the caller, or null if there was none. Events still buffered
// in it leave with it. After a null is set, Current makes a fresh client.
std::unique_ptr<AnalyticsClient> AnalyticsClient::SetCurrent(std::unique_ptr<AnalyticsClient> client) {
    std::swap(G().current, client);
    return client;
}


std::string AnalyticsClient::QueuePath() const {
    return dataDir_.empty() ? std::string() : (fs::path(dataDir_) / "analytics.jsonl").string();
}

void AnalyticsClient::ReportEvent(const std::string& name, AnalyticsParams params) {
    buffered_.push_back(Record{name, std::move(params), NowMs()});
}

bool AnalyticsClient::SendBufferedEvents() {
    if (buffered_.empty()) return true;
    if (!dataDir_.empty()) {
        std::string payload;
        for (const Record& record : buffered_) payload += ToLine(record);
        // Returning before the clear is what keeps the events for the next send.
        if (!WriteQueue(payload)) return false;
    } else {
        sent_.insert(sent_.end(), buffered_.begin(), buffered_.end());
    }
    buffered_.clear();
    return true;
}

// One write per send, so a failure leaves no half-sent batch behind in the common case.
bool AnalyticsClient::WriteQueue(const std::string& payload) {
    std::error_code ec;
    // The error code overload does not throw, and its result can be ignored: if the directory is
    // missing, the open below fails and logs.
    fs::create_directories(dataDir_, ec);
    const std::string path = QueuePath();
    // Append mode keeps earlier batches; binary mode keeps "\n" as one byte on every platform.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) {
        Log("Analytics: cannot open " + path + ": " + std::strerror(errno) + "; events kept for the next send");
        return false;
    }
    const bool written = std::fwrite(payload.data(), 1, payload.size(), file) == payload.size();
    const bool flushed = std::fflush(file) == 0;
    // Saved before fclose, which may change errno.
    const int error = errno;
    // Closed before the results are tested, so a failed write does not leak the file.
    const bool closed = std::fclose(file) == 0;
    if (written && flushed && closed) return true;
    Log("Analytics: cannot write " + path + ": " + std::strerror(error) + "; events kept for the next send");
    return false;
}

std::vector<AnalyticsClient::Record> AnalyticsClient::ReadQueue(const std::string& dataDir) {
    std::vector<Record> records;
    std::ifstream file(fs::path(dataDir) / "analytics.jsonl", std::ios::binary);
    std::string text;
    // A missing file fails the first getline, so the result is simply empty.
    while (std::getline(file, text)) {
        Record record;
        if (FromLine(text, record)) records.push_back(std::move(record));
    }
    return records;
}

}  // namespace mega
