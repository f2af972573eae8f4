#pragma once
// A benchmark main that, after the usual table, sets each of the app's figures beside the figure of
// a reference doing the same work (a plain parse, raw SQLite, raw Cairo and Pango), so the ratio
// is read from one run on one machine. Times are CPU time per iteration, steadier than wall time
// on a shared machine, except for benchmarks that ask for real time: their work runs on other
// threads, so the wall time is what the user waits.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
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
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
                double seconds =
                    run.run_name.time_type == "real_time" ? run.real_accumulated_time : run.cpu_accumulated_time;
                m_seconds[run.benchmark_name()] = seconds / static_cast<double>(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-40s %12s %12s %8s %8s\n", "app vs reference", "app", "reference", "ratio", "target");
        for (const Comparison& comparison : m_comparisons) {
            auto app = m_seconds.find(comparison.app);
            auto reference = m_seconds.find(comparison.reference);
            if (app == m_seconds.end() || reference == m_seconds.end() || reference->second <= 0) {
                continue;
            }
            double ratio = app->second / reference->second;
            std::printf("%-40s %9.3f ms %9.3f ms %7.2fx %7.1fx %s\n", comparison.app.c_str(), app->second * 1e3,
                        reference->second * 1e3, ratio, comparison.target,
                        ratio <= comparison.target ? "within" : "OVER");
        }
        std::fflush(stdout);
    }

private:
    std::vector<Comparison> m_comparisons;
    std::map<std::string, double> m_seconds;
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
