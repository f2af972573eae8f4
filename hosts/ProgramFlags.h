#pragma once
// The flags the window program and the headless program both take, read the same strict way and
// described by the same usage lines, so that a value one program refuses the other refuses too.
// A value that is not what the flag takes is refused before anything runs.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace hosts {

// The sides a phone screen can have, in points.
constexpr int SmallestScreenSide = 200;
constexpr int LargestScreenSide = 2000;
// Window pixels per point.
constexpr double SmallestZoom = 0.5;
constexpr double LargestZoom = 4;

struct ScreenSides {
    int width = 0;
    int height = 0;
};

namespace flags_detail {

inline std::optional<int> readSide(std::string_view text) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < SmallestScreenSide ||
        value > LargestScreenSide) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

} // namespace flags_detail

// "375x667": two whole numbers of points in range joined by an "x", and nothing else.
inline std::optional<ScreenSides> readScreenSides(std::string_view text) {
    auto cross = text.find('x');
    if (cross == std::string_view::npos) {
        return std::nullopt;
    }
    auto width = flags_detail::readSide(text.substr(0, cross));
    auto height = flags_detail::readSide(text.substr(cross + 1));
    if (!width || !height) {
        return std::nullopt;
    }
    return ScreenSides{*width, *height};
}

// "2" or "1.5": a plain decimal number in range, and nothing else.
inline std::optional<double> readZoom(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < SmallestZoom || value > LargestZoom) {
        return std::nullopt;
    }
    return value;
}

inline bool isHelpFlag(std::string_view flag) {
    return flag == "--help" || flag == "-h";
}

// What each flag takes, for the line that refuses a value.
constexpr const char* DeviceTakes = "whole points WxH, each side from 200 to 2000 (e.g. 375x667)";
constexpr const char* ZoomTakes = "a number from 0.5 to 4 (e.g. 1.5)";

// One line for a person that names the refused value and what the flag takes.
inline std::string refusalOf(std::string_view program, std::string_view flag, std::string_view value,
                             std::string_view takes) {
    return std::string(program) + ": " + std::string(flag) + " \"" + std::string(value) + "\" is not " +
           std::string(takes);
}

// Says `line` on stderr and gives the status a program exits with on a flag or value it does not take.
inline int refuse(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return 2;
}

// The usage lines of the shared flags, in the programs' --help.
constexpr const char* DeviceUsage =
    "  --device WxH            screen size in whole points, each side from 200 to 2000 (default 320x568)\n";
constexpr const char* ZoomUsage = "  --zoom F                window pixels per point, from 0.5 to 4 (default 1)\n";
constexpr const char* HelpUsage = "  -h, --help              this help\n";

// Reads the `--flag value` pairs of a program that takes the flags `known`, handing each to
// `take`, which gives a status to exit with when it refuses the value. Gives the status to exit with
// at once: 0 after the help (printed on stdout), 2 after one line on a flag it does not know (and
// the usage on stderr) or a flag without its value; nothing when the program may run.
inline std::optional<int>
readFlagPairs(int argc, char** argv, std::string_view program, std::initializer_list<std::string_view> known,
              const std::function<void(std::FILE*)>& printUsage,
              const std::function<std::optional<int>(const std::string& flag, const std::string& value)>& take) {
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (isHelpFlag(flag)) {
            printUsage(stdout);
            return 0;
        }
        bool isKnown = false;
        for (std::string_view name : known) {
            isKnown = isKnown || name == flag;
        }
        if (!isKnown) {
            std::fprintf(stderr, "%.*s: unknown flag \"%s\"\n", int(program.size()), program.data(), flag.c_str());
            printUsage(stderr);
            return 2;
        }
        if (i + 1 >= argc) {
            return refuse(std::string(program) + ": " + flag + " needs a value");
        }
        if (auto status = take(flag, argv[++i])) {
            return status;
        }
    }
    return std::nullopt;
}

} // namespace hosts
