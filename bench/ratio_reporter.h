// A Google Benchmark reporter that, after the usual table, prints each measured case as a time ratio
// to another case measured in the same run:
//   "time ratio <case> / <baseline> (above 1: slower): 0.97 (at most 1.05: met)"
//
// A ratio is case time / baseline time, so 1.0 means as fast as the baseline, below 1 faster, above 1
// slower. The machine is shared and noisy: RunWithRatios repeats every case (9 times unless the
// command line says otherwise), interleaves the repetitions of all cases in random order, so that a
// slow spell of the machine spreads over all of them, and takes the ratio of the medians.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace bench {

struct Ratio {
    std::string measured, baseline;
    double atMost;  // the largest time ratio wanted; 0: reported only
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const std::string name = run.run_name.function_name;
            if (median || (run.run_type == Run::RT_Iteration && !medians_.count(name)))
                times_[name] = run.GetAdjustedRealTime() * Seconds(run.time_unit);
            if (median) medians_[name] = true;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        for (const Ratio& r : ratios_) {
            if (!times_.count(r.measured) || !times_.count(r.baseline)) continue;
            const double ratio = times_[r.measured] / times_[r.baseline];
            char line[384];
            if (r.atMost > 0)
                std::snprintf(line, sizeof line, "time ratio %s / %s (above 1: slower): %.3f (at most %.2f: %s)",
                              r.measured.c_str(), r.baseline.c_str(), ratio, r.atMost,
                              ratio <= r.atMost ? "met" : "NOT MET");
            else
                std::snprintf(line, sizeof line, "time ratio %s / %s (above 1: slower): %.3f", r.measured.c_str(),
                              r.baseline.c_str(), ratio);
            out << line << '\n';
        }
        out.flush();
    }

private:
    // Cases may report in different units; ratios are taken in seconds.
    static double Seconds(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kNanosecond: return 1e-9;
            case benchmark::kMicrosecond: return 1e-6;
            case benchmark::kMillisecond: return 1e-3;
            default: return 1.0;
        }
    }

    std::vector<Ratio> ratios_;
    std::map<std::string, double> times_;
    std::map<std::string, bool> medians_;
};

// main() of a benchmark program with its ratios. Unless the command line chooses otherwise, every
// case runs `repetitions` times, interleaved at random, and only the aggregates are printed.
inline int RunWithRatios(int argc, char** argv, std::vector<Ratio> ratios, int repetitions = 9) {
    std::vector<std::string> extra;
    const auto given = [&](const std::string& flag) {
        for (int i = 1; i < argc; ++i)
            if (std::string(argv[i]).rfind(flag, 0) == 0) return true;
        return false;
    };
    if (!given("--benchmark_repetitions")) extra.push_back("--benchmark_repetitions=" + std::to_string(repetitions));
    if (!given("--benchmark_enable_random_interleaving")) extra.push_back("--benchmark_enable_random_interleaving=true");
    if (!given("--benchmark_report_aggregates_only")) extra.push_back("--benchmark_report_aggregates_only=true");
    std::vector<char*> arguments(argv, argv + argc);
    for (std::string& e : extra) arguments.push_back(e.data());
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
