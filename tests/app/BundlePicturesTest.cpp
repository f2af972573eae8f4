// Every picture the app's screens ask for by name is in the package: a missing one shows as
// nothing where the screen puts it. Names written in the code are found by reading the sources;
// names the code builds while it runs (a number, a prefix and a suffix) are listed below with
// every value they can take.
#include "BundlePicture.h"

#include "TestApp.h"

#include "kit/ui/Image.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bundle_pictures_test {

namespace {

namespace fs = std::filesystem;

struct AskedPicture {
    std::string name;
    std::string where;
};

fs::path sourceRoot() {
    if (const char* source = std::getenv("ZORVA_SOURCE_DIR")) {
        return source;
    }
    return fs::path(__FILE__).parent_path().parent_path().parent_path();
}

// The part of a line before a `//` comment that does not stand inside a string literal.
std::string codeOf(const std::string& line) {
    bool inString = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && inString) {
            ++i;
        } else if (line[i] == '"') {
            inString = !inString;
        } else if (!inString && line.compare(i, 2, "//") == 0) {
            return line.substr(0, i);
        }
    }
    return line;
}

bool isPictureName(const std::string& text) {
    const std::string extension = ".png";
    if (text.size() <= extension.size() ||
        text.compare(text.size() - extension.size(), extension.size(), extension) != 0 ||
        !std::isalnum(static_cast<unsigned char>(text.front()))) {
        return false;
    }
    for (size_t i = 0; i < text.size() - extension.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '_' && c != '@') {
            return false;
        }
    }
    return true;
}

// The string literals of a line of code that are whole picture names.
std::vector<std::string> pictureLiteralsOf(const std::string& code) {
    std::vector<std::string> names;
    size_t open = code.find('"');
    while (open != std::string::npos) {
        size_t close = open + 1;
        while (close < code.size() && code[close] != '"') {
            close += code[close] == '\\' ? 2 : 1;
        }
        if (close >= code.size()) {
            break;
        }
        std::string literal = code.substr(open + 1, close - open - 1);
        if (isPictureName(literal)) {
            names.push_back(literal);
        }
        open = code.find('"', close + 1);
    }
    return names;
}

// Every whole picture name written as a literal in the app's sources (the platform layer names no
// picture of the app). A literal that starts with "_" is the end of a name built at run time.
std::vector<AskedPicture> readPicturesNamedInSources() {
    std::vector<AskedPicture> asked;
    fs::path src = sourceRoot() / "src";
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        fs::path relative = fs::relative(entry.path(), src);
        if (!entry.is_regular_file() || *relative.begin() == "kit") {
            continue;
        }
        std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") {
            continue;
        }
        std::ifstream file(entry.path());
        std::string line;
        for (int number = 1; std::getline(file, line); ++number) {
            std::string code = codeOf(line);
            for (const std::string& name : pictureLiteralsOf(code)) {
                asked.push_back({name, "src/" + relative.generic_string() + ":" + std::to_string(number)});
            }
        }
    }
    return asked;
}

const std::vector<AskedPicture>& picturesNamedInSources() {
    static const std::vector<AskedPicture> asked = readPicturesNamedInSources();
    return asked;
}

// The pictures of the package itself rather than of its picture bundle, each read by its own caller.
const std::vector<std::string>& packagePictures() {
    static const std::vector<std::string> names{
        "loading1.png", // the pull-to-refresh arrow
        "337590.png",   // the shops the mall box knows, named after their ids
        "441981.png",
    };
    return names;
}

bool isPackagePicture(const std::string& name) {
    for (const std::string& package : packagePictures()) {
        if (name == package) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> numbered(const std::string& prefix, int first, int last, const std::string& suffix) {
    std::vector<std::string> names;
    for (int n = first; n <= last; ++n) {
        names.push_back(prefix + std::to_string(n) + suffix);
    }
    return names;
}

std::vector<std::string> each(const std::vector<std::string>& stems, const std::vector<std::string>& endings) {
    std::vector<std::string> names;
    for (const std::string& stem : stems) {
        for (const std::string& ending : endings) {
            names.push_back(stem + ending);
        }
    }
    return names;
}

struct BuiltNames {
    const char* builtBy;
    std::vector<std::string> names;
};

// The names the code puts together while it runs, with the values it puts in them.
std::vector<BuiltNames> namesBuiltAtRunTime() {
    return {
        {"start-up pages (three)", numbered("move_", 0, 2, ".png")},
        {"advance-notice shop logos (the slot's hour)", numbered("", 0, 23, ".png")},
        {"category tiles (the top channels of the bundled follow list)", numbered("channel_", 1, 9, ".png")},
        {"credit task icons (task kinds 1 to 6, less one)", numbered("task_", 0, 5, ".png")},
        // An envelope's amount goes up to 100 yuan, rounded up to whole tens; 0 gives "00". Pages
        // may also name the gold envelope.
        {"red-envelope share thumbnails",
         [] {
             std::vector<std::string> names{"icon_moneybag_00.png", "icon_moneybag_gold.png"};
             for (const std::string& tens : numbered("icon_moneybag_", 1, 10, "0.png")) {
                 names.push_back(tens);
             }
             return names;
         }()},
        {"gender page", each({"gender_girl", "gender_boy"}, {".png", "_unselect.png"})},
        {"list style page of the first run", each({"small", "mid", "big"}, {"_select.png", "_default.png"})},
    };
}

class BundlePicturesTest : public ::testing::Test {
protected:
    testing_support::TestApp app;
};

TEST_F(BundlePicturesTest, EveryPictureNamedInTheSourcesIsInThePackage) {
    const std::vector<AskedPicture>& asked = picturesNamedInSources();
    ASSERT_GT(asked.size(), 100u) << "the sources were not found under " << sourceRoot();
    std::string missing;
    for (const AskedPicture& picture : asked) {
        bool found = isPackagePicture(picture.name) ? kit::ui::Image::named(picture.name) != nullptr
                                                    : bundlePicture(picture.name) != nullptr;
        if (!found) {
            missing += "\n  " + picture.name + "  (" + picture.where + ")";
        }
    }
    EXPECT_EQ(missing, "") << "pictures the screens ask for that the package lacks";
}

TEST_F(BundlePicturesTest, ScreensAskByThePlainNameAndTheLoaderPicksTheSharperFile) {
    std::string named2x;
    for (const AskedPicture& picture : picturesNamedInSources()) {
        if (picture.name.find('@') != std::string::npos) {
            named2x += "\n  " + picture.name + "  (" + picture.where + ")";
        }
    }
    EXPECT_EQ(named2x, "");

    kit::ui::ImagePtr plain = bundlePicture("goods_tip_set.png");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->scale(), 2);
    EXPECT_EQ(plain->size().width * 2, plain->pixelWidth());
}

TEST_F(BundlePicturesTest, EveryNameBuiltAtRunTimeIsInThePackage) {
    for (const BuiltNames& built : namesBuiltAtRunTime()) {
        for (const std::string& name : built.names) {
            EXPECT_TRUE(bundlePicture(name)) << name << " for the " << built.builtBy;
        }
    }
    for (const std::string& name : packagePictures()) {
        EXPECT_TRUE(kit::ui::Image::named(name)) << name;
    }
}

} // namespace

} // namespace bundle_pictures_test
