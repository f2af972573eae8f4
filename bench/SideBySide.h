#pragma once
// A benchmark main that, after the usual table, sets each of the app's figures beside the figure of
// a reference doing the same work (a plain parse, raw SQLite, raw Cairo and Pango), so the ratio
// is read from one run on one machine. Times are CPU time per iteration, steadier than wall time
// on a shared machine, except for benchmarks that ask for real time (their work runs on other
// threads, so the wall time is what the user waits) or time themselves (manual time).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct Comparison {
    // Benchmark names as printed (with their arguments, "BM_MapGoodsPageReply/200").
    std::string app;
    std::string reference;
    // The ratio the app's figure should stay within.
    double target = 0;
};

class SideBySideReporter : public benchmark::ConsoleReporter {
public:
    explicit SideBySideReporter(std::vector<Comparison> comparisons) : m_comparisons(std::move(comparisons)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations <= 0) {
                continue;
            }
            if (run.run_type == Run::RT_Iteration) {
                m_samples[run.benchmark_name()].push_back(secondsPerIteration(run));
            } else if (run.aggregate_name == "median") {
                m_medians[run.run_name.str()] = secondsPerIteration(run);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        // With repetitions each side is its median: one slow or fast repetition, the last one in
        // particular, does not make the ratio.
        std::printf("\n%-40s %12s %12s %8s %8s\n", "app vs reference (medians)", "app", "reference", "ratio", "target");
        for (const Comparison& comparison : m_comparisons) {
            std::optional<double> app = median(comparison.app);
            std::optional<double> reference = median(comparison.reference);
            if (!app || !reference || *reference <= 0) {
                continue;
            }
            double ratio = *app / *reference;
            std::printf("%-40s %12s %12s %7.2fx %7.1fx %s\n", comparison.app.c_str(), figure(*app).c_str(),
                        figure(*reference).c_str(), ratio, comparison.target,
                        ratio <= comparison.target ? "within" : "OVER");
        }
        std::fflush(stdout);
    }

    // The median time per iteration of a benchmark over its repetitions: the library's own median
    // when it computed one, else the middle of the repetitions seen (their mean when two are).
    std::optional<double> median(const std::string& name) const {
        if (auto computed = m_medians.find(name); computed != m_medians.end()) {
            return computed->second;
        }
        auto found = m_samples.find(name);
        if (found == m_samples.end() || found->second.empty()) {
            return std::nullopt;
        }
        std::vector<double> sorted = found->second;
        std::sort(sorted.begin(), sorted.end());
        size_t middle = sorted.size() / 2;
        return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    }

private:
    // Microseconds below a millisecond, so that a cell's fill does not read 0.001 ms.
    static std::string figure(double seconds) {
        char text[32];
        if (seconds < 1e-3) {
            std::snprintf(text, sizeof text, "%.3f us", seconds * 1e6);
        } else {
            std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
        }
        return text;
    }

    static double secondsPerIteration(const Run& run) {
        // A benchmark that times its own work (the CPU of other threads) reports it as manual time,
        // which the library keeps where it keeps real time.
        bool ownTime = run.run_name.time_type == "real_time" || run.run_name.time_type == "manual_time";
        double seconds = ownTime ? run.real_accumulated_time : run.cpu_accumulated_time;
        return seconds / static_cast<double>(run.iterations);
    }

    std::vector<Comparison> m_comparisons;
    std::map<std::string, std::vector<double>> m_samples;
    std::map<std::string, double> m_medians;
};

inline int runSideBySide(int argc, char** argv, std::vector<Comparison> comparisons) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    SideBySideReporter reporter(std::move(comparisons));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
