// Replays the corpus of each fuzz target (past findings and a few seeds, tests/fuzz/corpus/<name>)
// through its check with the ordinary build, so a finding once fixed stays fixed.

#include "FuzzTargets.h"

#include "kit/base/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace replay_test {

namespace {

std::filesystem::path corpusOf(const char* name) {
    const char* source = std::getenv("ZORVA_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests" / "fuzz" / "corpus" / name;
}

class CorpusReplay : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(CorpusReplay, EveryInputHoldsTheCheck) {
    std::filesystem::path folder = corpusOf(GetParam().name);
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    EXPECT_FALSE(inputs.empty());
    for (const auto& input : inputs) {
        std::optional<kit::Bytes> bytes = kit::readFile(input);
        ASSERT_TRUE(bytes) << input;
        fuzz::Finding finding = GetParam().check(*bytes);
        EXPECT_FALSE(finding) << input.filename() << ": " << finding.value_or("");
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, CorpusReplay, ::testing::ValuesIn(fuzz::targets().begin(), fuzz::targets().end()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace replay_test
