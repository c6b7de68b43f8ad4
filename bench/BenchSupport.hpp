#pragma once
// What the scenario benchmarks share: they time frames themselves and print one line of figures
// at the end, so Google Benchmark's own report is silenced.
#include <benchmark/benchmark.h>

#include <vector>

namespace mega::bench {

class QuietReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>&) override {}
};

}  // namespace mega::bench
