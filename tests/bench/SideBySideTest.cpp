/*
 * Feeds hand-made benchmark runs to the side-by-side reporter and checks the medians it keeps and
 * the comparison text it prints. The tests build runs with repetition, group them into one report
 * per benchmark name and pass them to comparisonsOf, which reports, finalizes and returns the
 * captured standard output. The medians are then read from the same reporter.
 */
#include "SideBySide.h"

#include <gtest/gtest.h>

#include <sstream>

namespace side_by_side_test {

namespace {

using BenchRun = benchmark::BenchmarkReporter::Run;

// The run holds totals, so the time is multiplied by its 10 iterations: 0.004 s per iteration is
// stored as 0.04 s.
BenchRun repetition(const std::string& name, double secondsPerIteration) {
    BenchRun run;
    run.run_name.function_name = name;
    run.run_type = benchmark::BenchmarkReporter::Run::RT_Iteration;
    run.iterations = 10;
    run.real_accumulated_time = secondsPerIteration * 10;
    run.cpu_accumulated_time = secondsPerIteration * 10;
    return run;
}

// The comparison lines a run of the reporter prints after its table.
std::string comparisonsOf(bench::SideBySideReporter& reporter, const std::vector<std::vector<BenchRun>>& reports) {
    std::ostringstream table;
    reporter.SetOutputStream(&table);
    reporter.SetErrorStream(&table);
    // The table goes to the string stream, so it stays out of the captured text. googletest allows
    // one stdout capture at a time.
    testing::internal::CaptureStdout();
    for (const std::vector<BenchRun>& runs : reports) {
        reporter.ReportRuns(runs);
    }
    reporter.Finalize();
    return testing::internal::GetCapturedStdout();
}

// Three repetitions of each side, the app's last one slowed by a busy machine: the medians are
// compared, not the last repetitions.
TEST(SideBySide, ComparesTheMediansOfTheRepetitions) {
    bench::SideBySideReporter reporter({{"BM_App", "BM_Reference", 1.5}});
    std::string printed = comparisonsOf(
        reporter,
        {{repetition("BM_App", 0.004), repetition("BM_App", 0.002), repetition("BM_App", 0.007)},
         {repetition("BM_Reference", 0.002), repetition("BM_Reference", 0.003), repetition("BM_Reference", 0.001)}});
    // Sorted, the app's times are 2, 4 and 7 ms and the reference's 1, 2 and 3 ms: 4 / 2 is 2.00x,
    // above the limit of 1.5.
    EXPECT_DOUBLE_EQ(*reporter.median("BM_App"), 0.004);
    EXPECT_DOUBLE_EQ(*reporter.median("BM_Reference"), 0.002);
    EXPECT_NE(printed.find("2.00x"), std::string::npos) << printed;
    EXPECT_NE(printed.find("OVER"), std::string::npos) << printed;

    bench::SideBySideReporter even({{"BM_App", "BM_Reference", 1.5}});
    printed = comparisonsOf(even, {{repetition("BM_App", 0.001), repetition("BM_App", 0.003)},
                                   {repetition("BM_Reference", 0.002), repetition("BM_Reference", 0.009)}});
    // An even count takes the mean of the middle two: (1 + 3) / 2 is 2 ms against (2 + 9) / 2, 5.5
    // ms, so 0.36x.
    EXPECT_DOUBLE_EQ(*even.median("BM_App"), 0.002);
    EXPECT_NE(printed.find("0.36x"), std::string::npos) << printed;
    EXPECT_NE(printed.find("within"), std::string::npos) << printed;
}

// Asked to report the aggregates only, the library's own median is the figure.
TEST(SideBySide, TakesTheLibrarysMedianWhenOnlyAggregatesAreReported) {
    bench::SideBySideReporter reporter({{"BM_App", "BM_Reference", 2}});
    auto aggregate = [](const std::string& name, const std::string& statistic, double seconds) {
        BenchRun run = repetition(name, seconds);
        run.run_type = benchmark::BenchmarkReporter::Run::RT_Aggregate;
        run.aggregate_name = statistic;
        return run;
    };
    std::string printed = comparisonsOf(
        reporter, {{aggregate("BM_App", "mean", 0.009), aggregate("BM_App", "median", 0.003)},
                   {aggregate("BM_Reference", "mean", 0.001), aggregate("BM_Reference", "median", 0.002)}});
    // The means would give 9.00x; the medians give 3 / 2, 1.50x.
    EXPECT_DOUBLE_EQ(*reporter.median("BM_App"), 0.003);
    EXPECT_NE(printed.find("1.50x"), std::string::npos) << printed;
    EXPECT_FALSE(reporter.median("BM_Missing"));
}

} // namespace

} // namespace side_by_side_test
