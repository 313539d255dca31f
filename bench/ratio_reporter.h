// A Google Benchmark reporter that, after the usual table, prints each measured case as a ratio to
// the baseline measured in the same run: "ratio <case> / <baseline>: 0.97 (at least 0.90)".
//
// A ratio is baseline time / case time, so 1.0 means as fast as the baseline and higher is faster.
// The machine is shared and noisy: run with --benchmark_repetitions=N and the ratio is taken of the
// medians.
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
    double atLeast;  // 0: reported only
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
                times_[name] = run.GetAdjustedRealTime();
            if (median) medians_[name] = true;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        for (const Ratio& r : ratios_) {
            if (!times_.count(r.measured) || !times_.count(r.baseline)) continue;
            const double ratio = times_[r.baseline] / times_[r.measured];
            char line[256];
            if (r.atLeast > 0)
                std::snprintf(line, sizeof line, "ratio %s / %s: %.3f (at least %.2f: %s)", r.measured.c_str(),
                              r.baseline.c_str(), ratio, r.atLeast, ratio >= r.atLeast ? "met" : "NOT MET");
            else
                std::snprintf(line, sizeof line, "ratio %s / %s: %.3f", r.measured.c_str(), r.baseline.c_str(), ratio);
            out << line << '\n';
        }
        out.flush();
    }

private:
    std::vector<Ratio> ratios_;
    std::map<std::string, double> times_;
    std::map<std::string, bool> medians_;
};

// main() of a benchmark program with its ratios.
inline int RunWithRatios(int argc, char** argv, std::vector<Ratio> ratios) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
