// Reading the stored activity configuration by entry number: whatever shape the stored list has,
// a reader gets the entry's text or "", never a crash.
#include "union/ActivityConfig.h"

#include "TestApp.h"

#include "kit/base/Settings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace activity_config_test {

namespace {

TEST(ActivityConfigTest, AnEntryIsReadOnlyWhereTheListHasATextForIt) {
    testing_support::TestApp app;
    kit::Settings& settings = app.context().settings();
    struct Case {
        const char* name;
        kit::Value stored; // null: nothing stored
        std::string entry4Desc;
    };
    // Entry 4 is the fifth and the only one with a "desc", so counting entries from 1 instead of 0
    // would read "" and fail the case.
    const kit::Value full = kit::Value::array({{{"title", "0"}},
                                               {{"title", "1"}},
                                               {{"title", "2"}},
                                               {{"title", "3"}},
                                               {{"title", "第三步"}, {"desc", "http://s/strategy"}}});
    // The faulty lists are five entries long, so entry 4 exists and only its shape is wrong; the
    // short list has two, so there it is missing.
    const Case cases[] = {
        {"nothing stored", nullptr, ""},
        {"the list", full, "http://s/strategy"},
        {"a short list", kit::Value::array({{{"desc", "a"}}, {{"desc", "b"}}}), ""},
        {"an entry that is no object", kit::Value::array({1, 2, 3, 4, "http://s/strategy"}), ""},
        {"a value that is no text", kit::Value::array({0, 1, 2, 3, {{"desc", 42}}}), ""},
        {"a null value", kit::Value::array({0, 1, 2, 3, {{"desc", nullptr}}}), ""},
        {"an object in place of the list", {{"4", {{"desc", "x"}}}}, ""},
    };
    for (const Case& c : cases) {
        // The cases share one app's settings, so the empty case must remove the key rather than
        // rely on nothing having been stored.
        if (c.stored.is_null()) {
            settings.removeObjectForKey(ActivityConfig::SettingKey);
        } else {
            ActivityConfig::store(c.stored);
        }
        EXPECT_EQ(ActivityConfig::text(4, "desc"), c.entry4Desc) << c.name;
        // Entry 99 lies past the end of the longest list here, so it must read as "" whatever the
        // shape.
        EXPECT_EQ(ActivityConfig::text(99, "desc"), "") << c.name;
    }
    // The loop ends with an object stored, under which entry 4 reads as "", so the full list goes
    // back before the relaunch.
    ActivityConfig::store(full);
    app.relaunch();
    EXPECT_EQ(ActivityConfig::text(4, "title"), "第三步") << "kept across a restart";
}

} // namespace

} // namespace activity_config_test
