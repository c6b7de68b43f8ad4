#pragma once
// Analytics events with typed, ordered parameters. Reported events wait in memory; a send
// appends them to the on-disk queue `<dataDir>/analytics.jsonl`, one JSON object per line.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace mega {

using AnalyticsValue = std::variant<int, double, bool, std::string>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

class AnalyticsClient {
public:
    struct Record {
        std::string event;
        AnalyticsParams params;
        long long timestamp = 0;  // unix milliseconds when reported
    };

    // An empty data dir keeps sent events in memory only (see Sent()).
    explicit AnalyticsClient(std::string dataDir);

    // The shared client. One without a data dir until the app sets one.
    static AnalyticsClient& Current();
    static std::unique_ptr<AnalyticsClient> SetCurrent(std::unique_ptr<AnalyticsClient> client);
    // Reads a queue file back; lines that do not parse are skipped.
    static std::vector<Record> ReadQueue(const std::string& dataDir);

    void ReportEvent(const std::string& name, AnalyticsParams params);
    // Appends the buffered events to the queue and flushes it. On failure the events stay
    // buffered for the next send and one line is logged. Never throws.
    bool SendBufferedEvents();

    size_t BufferedCount() const { return buffered_.size(); }
    const std::vector<Record>& Sent() const { return sent_; }  // memory-only clients
    const std::string& DataDir() const { return dataDir_; }
    std::string QueuePath() const;

private:
    bool WriteQueue(const std::string& payload);

    std::string dataDir_;
    std::vector<Record> buffered_;
    std::vector<Record> sent_;
};

}  // namespace mega
