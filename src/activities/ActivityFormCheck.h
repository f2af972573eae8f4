#pragma once
// What the publishing form checks before the fee step opens, and how it reads the amount and count
// it sends. Money is kept in fen so that an amount of 12.3 travels as exactly 12.3; the amount and
// count are read from the start of their texts, leading blanks skipped, as the seller typed them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace activity_form {

// The largest amount and count an activity may promise.
constexpr int64_t MaxAmountFen = 100 * 100;
constexpr int64_t MaxCount = 200;

// The texts of the form as the seller left them, with the start time and the window of starts the
// server allows (none until its reply came).
struct Entries {
    std::string name;
    std::string qun;
    std::string amount;
    std::string fansId;
    std::string count;
    double start = 0;
    std::optional<double> earliestStart;
    std::optional<double> latestStart;
    // A changed activity's start as the server took it: kept unchanged it stays valid while it is
    // still ahead, even when the window has moved past it.
    std::optional<double> storedStart;
    double now = 0;
};

// The amount at the start of the text in fen: a text that does not begin with a number reads as 0,
// a sign is kept; nullopt when it has more than two decimals (it cannot be paid out exactly).
std::optional<int64_t> amountInFen(std::string_view text);
// The whole number at the start of the text (0 when none).
int64_t countOf(std::string_view text);
// "12.3", "50", "0.05": the amount as a decimal without trailing zeros.
std::string amountText(int64_t fen);
// The amount of a record in yuan, to the nearest fen.
int64_t fenOf(double yuan);

// What the alert says about the amount or the count on its own (an empty field reads as 0);
// nothing when it is acceptable.
std::optional<std::string> amountProblem(std::string_view text);
std::optional<std::string> countProblem(std::string_view text);
// The first problem of the whole form, in the order the seller reads the alerts; nothing when the
// activity may go to the fee step.
std::optional<std::string> firstProblem(const Entries& entries);

} // namespace activity_form
