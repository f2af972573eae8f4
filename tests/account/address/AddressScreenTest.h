#pragma once
// The fixture of the address screens: the app's own stack against the local server, logged in as
// a user of the server's address book (林小满 starts with two addresses, the default first;
// another sign starts with none), and hands that open the screens and fill in the form.

#include "AddressFormViewController.h"
#include "AddressListCell.h"
#include "AddressManageViewController.h"
#include "AreaPickView.h"
#include "MMUserInfoManager.h"

#include "net/state/ServerAppFixture.h"

#include "kit/ui/ActionSheet.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace address_tests {

constexpr const char* XiaomanSign = "a3f1c9d27e4b8f60";
constexpr const char* NewUserSign = "address-new-user";
constexpr const char* NetworkTip = "哎呀，网络不给力，稍后试试吧";

class AddressScreenTest : public net_tests::ServerAppFixture {
protected:
    void logIn(const std::string& sign) {
        MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "10001"}, {"user_sign", sign}, {"isActived", true}});
    }
    template <class Screen> std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
        appNav()->pushViewController(screen, true);
        transition();
        return screen;
    }
    template <class Screen> std::shared_ptr<Screen> top() const {
        return std::dynamic_pointer_cast<Screen>(appNav()->topViewController());
    }
    template <class Screen> std::shared_ptr<Screen> waitForScreen() {
        waitUntil([&] { return top<Screen>() != nullptr; });
        transition();
        return top<Screen>();
    }
    // The management list, its first load in.
    std::shared_ptr<AddressManageViewController> openManage() {
        auto manage = push(std::make_shared<AddressManageViewController>());
        EXPECT_TRUE(waitUntil([&] { return !manage->isLoading(); }));
        return manage;
    }
    // The texts of the shown rows' address lines, top first.
    static std::vector<std::string> streetLines(const AddressTableViewController& screen) {
        std::vector<std::string> lines;
        for (int row = 0; row < screen.tableView()->numberOfRows(0); ++row) {
            auto cell = std::dynamic_pointer_cast<AddressListCell>(screen.tableView()->cellForRow({0, row}));
            lines.push_back(cell ? cell->streetLabel()->displayedText() : "");
        }
        return lines;
    }

    // The form's field of a row, tapped and typed into as a person does (its old text deleted).
    void typeInto(AddressFormViewController& form, int row, const std::string& text) {
        auto field = form.fields().at(size_t(row));
        ASSERT_TRUE(host().tap(field));
        field->setText("");
        type(text);
    }
    // Fills the five typed rows; the area row is left to the picker.
    void fillForm(AddressFormViewController& form, const std::vector<std::string>& texts) {
        for (int row = 0; row < AddressFormViewController::RowCount; ++row) {
            if (row != AddressFormViewController::AreaRow) {
                typeInto(form, row, texts.at(size_t(row)));
            }
        }
    }
    // Taps the area field, turns the wheels to the given rows and taps "确定".
    void pickArea(AddressFormViewController& form, int province, int city, int district) {
        ASSERT_TRUE(host().tap(form.fields().at(AddressFormViewController::AreaRow)));
        auto& wheels = *form.areaView()->pickView();
        ASSERT_TRUE(host().pickRow(wheels, province, 0));
        ASSERT_TRUE(host().pickRow(wheels, city, 1));
        if (district >= 0) {
            ASSERT_TRUE(host().pickRow(wheels, district, 2));
        }
        ASSERT_TRUE(tapText("确定"));
    }
    std::string fieldText(const AddressFormViewController& form, int row) const {
        return form.fields().at(size_t(row))->text();
    }
    // A toast is on the window from the moment it is shown, fading in on the clock; true once one
    // with this text is there.
    bool toastShown(const std::string& text) const {
        for (const auto& view : host().window()->subviews()) {
            auto label = std::dynamic_pointer_cast<kit::ui::Label>(view);
            if (label && label->text() == text) {
                return true;
            }
        }
        return false;
    }
    bool waitForToast(const std::string& text) {
        return waitUntil([&] { return toastShown(text); });
    }
    // Lets a toast run out, so the next one can be read alone.
    void toastGone() { advance(2); }
    // "保存" on a form at fault stops at the blank field's toast (let run out) or, with no toast
    // given, at the sheet of the failed check, answered with "确定".
    void expectSaveStopsAt(const std::string& toast, const std::string& sheetTitle) {
        ASSERT_TRUE(tapText("保存"));
        if (!toast.empty()) {
            EXPECT_TRUE(toastShown(toast));
            toastGone();
            return;
        }
        auto sheet = host().find<kit::ui::ActionSheet>();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->title(), sheetTitle);
        ASSERT_TRUE(tapText("确定"));
        advance(0.5);
    }

    void SetUp() override {
        ServerAppFixture::SetUp();
        logIn(XiaomanSign);
    }
};

} // namespace address_tests
