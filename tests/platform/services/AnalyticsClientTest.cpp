/*
 * Drives the analytics client through a scratch directory and checks what a send leaves behind.
 * Events are reported into a buffer, a send moves them to a queue file of one JSON object per
 * line, and the tests look at that file as raw text, through ReadQueue, or both. The fixture gives
 * each test its own directory and routes debug log lines into a vector, so a test can assert
 * silence or a logged failure. The last test swaps the process-wide current client for one with no
 * directory, whose sent events stay in memory.
 */
#include "platform/core/Debug.hpp"
#include "platform/services/AnalyticsClient.hpp"

#include "support/ScratchDir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace mega {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

// Reads the wall clock, not a steady one, because the result is compared with event timestamps in
// epoch milliseconds.
long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A final newline adds no empty entry: "a\n" gives one line, so the size equals the number of
// records written.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

class AnalyticsClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.Path().empty());
        // The sink captures this fixture, so it must be replaced before the fixture is destroyed;
        // TearDown does that.
        previousSink_ = Debug::SetSink([this](LogLevel, const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override { Debug::SetSink(previousSink_); }

    std::string QueueText() const { return ReadBytes(dir_.Path() / "analytics.jsonl"); }

    ScratchDir dir_;
    std::vector<std::string> log_;
    Debug::Sink previousSink_;
};

// Not alphabetical, so an order-losing map would show.
const AnalyticsParams kFinishParams = {
    {"level_number", 1},  {"level_name", "Level 1"}, {"level_random", false}, {"level_diff", "normal"},
    {"ratio", 0.25},      {"result", "win"},         {"time", 80},            {"continue", 0},
};

TEST_F(AnalyticsClientTest, ParamsKeepOrderAndTypes) {
    // A string literal must become a string, not a bool.
    ASSERT_TRUE(std::holds_alternative<std::string>(kFinishParams[1].second));

    AnalyticsClient client(dir_.Path().string());
    // The two clock readings enclose both the report and the send, so the timestamp check holds
    // whichever of them stamps the event. The bounds are inclusive because everything may fall
    // within one millisecond.
    const long long before = NowMs();
    client.ReportEvent("level_finish", kFinishParams);
    EXPECT_EQ(client.BufferedCount(), 1u);
    EXPECT_TRUE(QueueText().empty()) << "nothing is written before a send";
    ASSERT_TRUE(client.SendBufferedEvents());
    const long long after = NowMs();

    const auto lines = Lines(QueueText());
    ASSERT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // line has this prefix. The text stops before the timestamp value, which differs on each run.
    EXPECT_EQ(lines[0].rfind("{\"event\":\"level_finish\",\"params\":{\"level_number\":1,\"level_name\":\"Level 1\","
                             "\"level_random\":false,\"level_diff\":\"normal\",\"ratio\":0.25,\"result\":\"win\","
                             "\"time\":80,\"continue\":0},\"timestamp\":",
                             0),
              0u)
        << lines[0];

    const auto records = AnalyticsClient::ReadQueue(dir_.Path().string());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].event, "level_finish");
    // Variant equality compares the held type as well as the value, so false read back as 0 would
    // fail here.
    EXPECT_EQ(records[0].params, kFinishParams);
    EXPECT_GE(records[0].timestamp, before);
    EXPECT_LE(records[0].timestamp, after);
    EXPECT_EQ(client.BufferedCount(), 0u);
    EXPECT_TRUE(log_.empty());
}

TEST_F(AnalyticsClientTest, SendsAppendAcrossSendsAndRuns) {
    {
        AnalyticsClient client(dir_.Path().string());
        client.ReportEvent("level_start", {{"level_number", 1}});
        client.SendBufferedEvents();
        client.ReportEvent("level_finish", {{"level_number", 1}});
        client.ReportEvent("level_start", {{"level_number", 2}});
        client.SendBufferedEvents();
        client.SendBufferedEvents();  // nothing buffered: nothing written
    }
    // A second client on the same directory stands for the next program run; its send must add to
    // the file, not replace it.
    AnalyticsClient nextRun(dir_.Path().string());
    nextRun.ReportEvent("level_finish", {{"level_number", 2}});
    nextRun.SendBufferedEvents();

    const auto records = AnalyticsClient::ReadQueue(dir_.Path().string());
    const std::vector<std::pair<std::string, int>> expected = {
        {"level_start", 1}, {"level_finish", 1}, {"level_start", 2}, {"level_finish", 2}};
    ASSERT_EQ(records.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(records[i].event, expected[i].first);
        EXPECT_EQ(records[i].params, (AnalyticsParams{{"level_number", expected[i].second}}));
    }
}

TEST_F(AnalyticsClientTest, AwkwardStringsStayOnOneLineAndReadBack) {
    AnalyticsClient client(dir_.Path().string());
    // A raw newline in the value would split the record in two, so it has to be escaped on writing
    // and restored on reading.
    const AnalyticsParams params = {{"name", "Zoë\n\"Rex\"\t怪獣"}, {"empty", ""}};
    client.ReportEvent("name \"changed\"", params);
    client.SendBufferedEvents();

    EXPECT_EQ(Lines(QueueText()).size(), 1u);
    const auto records = AnalyticsClient::ReadQueue(dir_.Path().string());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].event, "name \"changed\"");
    EXPECT_EQ(records[0].params, params);
}

TEST_F(AnalyticsClientTest, UnwritableQueueLogsAndKeepsEventsForLater) {
    // A regular file in the parent's place makes creating the directory fail whatever the user's
    // permissions.
    const fs::path blocker = dir_.Path() / "blocker";
    WriteBytes(blocker, "a file where the directory should be");
    AnalyticsClient client((blocker / "megastomp").string());
    client.ReportEvent("level_start", {{"level_number", 1}});
    client.ReportEvent("level_finish", {{"level_number", 1}});

    // Starts as true so that the later false can only come from the call.
    bool sent = true;
    EXPECT_NO_THROW(sent = client.SendBufferedEvents());
    EXPECT_FALSE(sent);
    // One failed send logs one line, though two events were waiting.
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("analytics.jsonl"), std::string::npos) << log_[0];
    EXPECT_EQ(client.BufferedCount(), 2u);

    // Once the directory can be made, the kept events go out in order.
    fs::remove(blocker);
    EXPECT_TRUE(client.SendBufferedEvents());
    const auto records = AnalyticsClient::ReadQueue(client.DataDir());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].event, "level_start");
    EXPECT_EQ(records[1].event, "level_finish");
}

TEST_F(AnalyticsClientTest, ClientWithoutDataDirKeepsSentEventsInMemory) {
    // The previous client is held here so the process-wide state can be put back at the end.
    auto previous = AnalyticsClient::SetCurrent(nullptr);
    AnalyticsClient& client = AnalyticsClient::Current();
    EXPECT_TRUE(client.DataDir().empty());
    client.ReportEvent("level_start", {{"level_number", 1}, {"level_random", false}});
    EXPECT_TRUE(client.Sent().empty());
    EXPECT_TRUE(client.SendBufferedEvents());
    ASSERT_EQ(client.Sent().size(), 1u);
    EXPECT_EQ(client.Sent()[0].params[1].second, AnalyticsValue(false));
    // Restored last, because the reference above is to the current client that this call replaces.
    AnalyticsClient::SetCurrent(std::move(previous));
}

}  // namespace
}  // namespace mega
