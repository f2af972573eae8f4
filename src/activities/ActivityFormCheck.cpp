/*
 * Turns the typed amount and count into numbers and finds the first thing that stops the form. The
 * readers walk a text from its front, taking blanks, a sign and then digits, each step removing
 * what it took. amountProblem and countProblem judge one number each, and firstProblem puts them
 * in order with the checks for empty fields and for the start time. Nothing is stored between
 * calls.
 */
#include "ActivityFormCheck.h"

#include "Utils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace activity_form {

namespace {

// Digits beyond these can only make a number larger than any bound the form checks.
constexpr size_t MaxDigits = 12;
constexpr const char* WindowPattern = "MM月dd日 HH:mm";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(std::string_view text) {
    return Utils::removeBothEndsSpacesAndEnter(text).empty();
}

std::string_view skipLeadingBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n')) {
        text.remove_prefix(1);
    }
    return text;
}

// Reads a sign; true when it was a minus.
bool takeSign(std::string_view& text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        bool negative = text.front() == '-';
        text.remove_prefix(1);
        return negative;
    }
    return false;
}

// Digits past the twelfth are taken off the text and counted but left out of the value, so it
// cannot overflow, even times 100.
int64_t takeDigits(std::string_view& text, size_t* count = nullptr) {
    int64_t value = 0;
    size_t digits = 0;
    while (!text.empty() && isDigit(text.front())) {
        if (digits < MaxDigits) {
            value = value * 10 + (text.front() - '0');
        }
        ++digits;
        text.remove_prefix(1);
    }
    if (count) {
        *count = digits;
    }
    return value;
}

} // namespace

std::optional<int64_t> amountInFen(std::string_view text) {
    text = skipLeadingBlanks(text);
    bool negative = takeSign(text);
    int64_t fen = takeDigits(text) * 100;
    if (!text.empty() && text.front() == '.') {
        text.remove_prefix(1);
        size_t decimals = 0;
        std::string_view fraction = text;
        int64_t value = takeDigits(text, &decimals);
        // Trailing zeros add no precision: "12.300" is 12.3.
        while (decimals > 2 && fraction[decimals - 1] == '0') {
            --decimals;
            value /= 10;
        }
        if (decimals > 2) {
            return std::nullopt;
        }
        // A single decimal means tenths: "12.3" gives 1200 + 3 * 10 = 1230, while "12.34" gives
        // 1200 + 34 = 1234.
        fen += decimals == 1 ? value * 10 : value;
    }
    return negative ? -fen : fen;
}

int64_t countOf(std::string_view text) {
    text = skipLeadingBlanks(text);
    bool negative = takeSign(text);
    int64_t count = takeDigits(text);
    return negative ? -count : count;
}

std::string amountText(int64_t fen) {
    std::string text = fen < 0 ? "-" : "";
    int64_t whole = std::llabs(fen);
    text += std::to_string(whole / 100);
    int64_t cents = whole % 100;
    if (cents != 0) {
        // The tenths digit is written even when it is 0: 1205 gives "12.05", while 1230 gives
        // "12.3".
        text += "." + std::to_string(cents / 10);
        if (cents % 10 != 0) {
            text += std::to_string(cents % 10);
        }
    }
    return text;
}

int64_t fenOf(double yuan) {
    if (!std::isfinite(yuan) || std::fabs(yuan) > double(std::numeric_limits<int64_t>::max() / 100)) {
        return 0;
    }
    // Rounds because binary fractions can fall short: 0.29 * 100 comes out just under 29, and a
    // plain cast would give 28.
    return std::llround(yuan * 100);
}

std::optional<std::string> amountProblem(std::string_view text) {
    std::optional<int64_t> fen = amountInFen(text);
    if (!fen) {
        return "输入的红包金额最多精确到分。";
    }
    if (*fen == 0) {
        return "输入的红包金额不能为0元。";
    }
    if (*fen < 0) {
        return "输入的红包金额不能少于0.01元。";
    }
    if (*fen > MaxAmountFen) {
        return "输入的红包金额不能超过100元。";
    }
    return std::nullopt;
}

std::optional<std::string> countProblem(std::string_view text) {
    int64_t count = countOf(text);
    if (count == 0) {
        return "输入的红包份数不能为0份。";
    }
    if (count < 0) {
        return "输入的红包份数不能少于1份。";
    }
    std::string trimmed = Utils::removeBothEndsSpacesAndEnter(text);
    // "2.5" reads as 2 and gets past the tests above; this one turns it down, and also a leading
    // plus.
    if (!std::all_of(trimmed.begin(), trimmed.end(), isDigit)) {
        return "输入的红包份数只能是整数。";
    }
    if (count > MaxCount) {
        return "输入的红包份数不能超过200份。";
    }
    return std::nullopt;
}

std::optional<std::string> firstProblem(const Entries& entries) {
    if (isBlank(entries.name)) {
        return "活动名称不能为空";
    }
    if (isBlank(entries.qun)) {
        return "QQ群号码不能为空";
    }
    if (isBlank(entries.amount)) {
        return "红包金额不能为空";
    }
    if (isBlank(entries.fansId)) {
        return "加粉号不能为空";
    }
    // Runs after the empty check, since an empty amount would read as 0 and give the alert for
    // zero.
    if (auto problem = amountProblem(entries.amount)) {
        return problem;
    }
    if (isBlank(entries.count)) {
        return "红包份数不能为空";
    }
    if (auto problem = countProblem(entries.count)) {
        return problem;
    }
    // Has to come before the window checks, which would turn down a kept start when the window has
    // moved past it or has not arrived yet.
    if (entries.storedStart && entries.start == *entries.storedStart && entries.start > entries.now) {
        return std::nullopt;
    }
    if (!entries.earliestStart || !entries.latestStart) {
        return "正在获取活动时间，请稍后再试";
    }
    // Both ends of the window are allowed starts.
    if (entries.start < *entries.earliestStart || entries.start > *entries.latestStart) {
        return "活动开始时间需在" + Utils::timeStringWithInterval(*entries.earliestStart, WindowPattern) + "至" +
               Utils::timeStringWithInterval(*entries.latestStart, WindowPattern) + "之间";
    }
    return std::nullopt;
}

} // namespace activity_form
