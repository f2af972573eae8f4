#include "WindowTest.h"

#include "kit/ui/InputActions.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"

#include <string>
#include <vector>

namespace input_actions_test {

using testing_support::WindowTest;

using namespace kit::ui;

namespace {

// Refuses emoji typed on the emoji keyboard, as the app's nickname field does.
struct NoEmoji : TextFieldDelegate {
    bool shouldChangeCharacters(TextField& field, TextRange, const std::string&) override {
        return field.textInputModePrimaryLanguage() != "emoji";
    }
};

struct Names : TableViewDataSource, TableViewDelegate {
    std::vector<std::string> names;
    int numberOfRows(TableView&, int) override { return int(names.size()); }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& p) override {
        auto cell = table.dequeueReusableCell("name");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "name");
        }
        cell->textLabel()->setText(names[p.row]);
        return cell;
    }
    bool canEditRow(TableView&, const IndexPath&) override { return true; }
    void commitEditing(TableView& table, TableViewCellEditingStyle, const IndexPath& p) override {
        names.erase(names.begin() + p.row);
        table.deleteRows({p}, TableViewRowAnimation::Left);
    }
};

class InputActionsTest : public WindowTest {
protected:
    input::Advance advancer() {
        return [this](double s) {
            advance(s);
        };
    }
};

TEST_F(InputActionsTest, TypingGoesThroughTheDelegateOneCharacterAtATime) {
    auto field = std::make_shared<TextField>(Rect{10, 100, 300, 40});
    auto noEmoji = std::make_shared<NoEmoji>();
    field->setDelegate(noEmoji);
    window->addSubview(field);
    EXPECT_FALSE(input::typeText(*window, "abc")); // nothing has focus
    tap({100, 120});
    EXPECT_TRUE(input::typeText(*window, "小明😀👍🏻ok"));
    EXPECT_EQ(field->text(), "小明ok");
}

TEST_F(InputActionsTest, ScrollUntilATextShowsThenSwipeItAway) {
    auto names = std::make_shared<Names>();
    for (int i = 0; i < 300; ++i) {
        names->names.push_back("name " + std::to_string(i));
    }
    auto table = std::make_shared<TableView>(Rect{0, 0, 320, 568});
    table->setDataSource(names);
    table->setDelegate(names);
    window->addSubview(table);
    table->layoutIfNeeded();

    auto shows = [&](const std::string& text) {
        return [&, text] {
            for (auto& cell : table->visibleCells()) {
                Rect r = cell->convertRectTo(cell->bounds(), nullptr);
                if (cell->displayedText() == text && r.minY() >= 0 && r.maxY() <= 568) {
                    return true;
                }
            }
            return false;
        };
    };
    ASSERT_TRUE(input::scrollUntilVisible(*window, *table, shows("name 250"), advancer()));
    ASSERT_TRUE(input::scrollUntilVisible(*window, *table, shows("name 3"), advancer()));
    EXPECT_FALSE(input::scrollUntilVisible(*window, *table, shows("nobody"), advancer(), 30));

    table->setContentOffset({0, 0});
    ASSERT_TRUE(input::swipeToDelete(*window, *table, {0, 2}, advancer()));
    EXPECT_EQ(names->names[2], "name 3");
    EXPECT_EQ(table->cellForRow({0, 2})->displayedText(), "name 3");
}

} // namespace

} // namespace input_actions_test
