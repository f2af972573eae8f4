/*
 * Shows a six-row form for one shipping address and sends it to the server as an addition or a
 * change. One table of row descriptions drives the labels, keyboards, blank checks and the copying
 * of texts to and from the model, so the text fields must stay in the table's order. A save ends
 * editing, rejects blank rows, validates and copies the texts into a separate address object, and
 * only then starts the request. The address being edited stays untouched until the server
 * confirms, and the delegate then receives the separate object.
 */
#include "AddressFormViewController.h"

#include "AccountForm.h"
#include "AddressCalls.h"
#include "AddressScreenParts.h"
#include "AreaPickView.h"
#include "UIImageView_SeperateLine.h"
#include "UILabel_Utils.h"
#include "Utils.h"

#include "kit/base/Text.h"
#include "kit/ui/KeyboardAvoidingScrollView.h"
#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

#include <array>

using kit::ui::Rect;

namespace {

constexpr double FormRowHeight = 50;

// Ties a row to its place in the model through a pointer to member, so filling the form and
// reading it back are plain loops over the table.
struct RowSpec {
    const char* label;
    kit::ui::KeyboardType keyboard;
    std::string AddressModel::*field;
    const char* blankToast;
};

// The entries must follow the order of the Row enum, because rows are looked up by that index. An
// entry left out would still compile, leaving the last one zero-filled with null pointers.
constexpr std::array<RowSpec, AddressFormViewController::RowCount> Rows{{
    {"收货人姓名", kit::ui::KeyboardType::Default, &AddressModel::strName, "收货人姓名不能为空"},
    {"手机号码", kit::ui::KeyboardType::NumberPad, &AddressModel::strTeleNum, "手机号码不能为空"},
    {"QQ号码", kit::ui::KeyboardType::NumberPad, &AddressModel::strQQNum, "QQ号码不能为空"},
    {"邮政编码", kit::ui::KeyboardType::NumberPad, &AddressModel::strPostcode, "邮政编码不能为空"},
    {"所在地区", kit::ui::KeyboardType::Default, &AddressModel::strArea, "所在地区不能为空"},
    {"街道地址", kit::ui::KeyboardType::Default, &AddressModel::street, "街道地址不能为空"},
}};

// A street of 8 characters or fewer is too short to deliver to.
constexpr size_t ShortestStreet = 9;

// The check a row's trimmed text must pass before it is sent, with the sheet's words when it fails.
std::optional<std::string> rowProblem(int row, const std::string& text) {
    // Blank texts are caught before this check, so the rows under default need nothing more. The
    // street is counted in UTF-16 units, not bytes: eight Chinese characters take 24 bytes in
    // UTF-8 but count as 8 and fail, while nine pass.
    switch (row) {
    case AddressFormViewController::MobileRow:
        return Utils::validateMobile(text) ? std::nullopt : std::optional<std::string>("手机号码为11位数字");
    case AddressFormViewController::PostcodeRow:
        return Utils::validatePostCode(text) ? std::nullopt : std::optional<std::string>("内地邮编必须为6位数字");
    case AddressFormViewController::StreetRow:
        return kit::utf16Length(text) >= ShortestStreet ? std::nullopt : std::optional<std::string>("请填写详细地址");
    default:
        return std::nullopt;
    }
}

} // namespace

// The rows must exist before the texts are filled in, since initText indexes the field array. The
// night-mode image is added after the rows and the bottom bar, so it lies over them.
void AddressFormViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    address_parts::setRightTextItem(
        navigationItem(), "保存", {50, 30}, kit::ui::Font::system(18),
        account_form::onScreen(weakSelf<AddressFormViewController>(), &AddressFormViewController::saveAction));
    setTitle("收货地址");
    buildRows();
    if (m_address) {
        initText();
    }
    if (m_showDefBtn) {
        addBtnDefault();
    }
    if (Utils::getNightModeStatus()) {
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

// Lays out one 50-point band per row. For the area row, index 4, the band starts at 200, the field
// at 210 and the separator at 250; the six bands give a content height of 300.
void AddressFormViewController::buildRows() {
    Rect area = view()->bounds();
    m_scrollView = std::make_shared<kit::ui::KeyboardAvoidingScrollView>(area);
    m_scrollView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    m_scrollView->setBackgroundColor(kit::ui::Color::clear());
    view()->addSubview(m_scrollView);
    double width = m_scrollView->bounds().size.width;
    auto self = sharedSelf<AddressFormViewController>();
    for (int row = 0; row < RowCount; ++row) {
        double top = FormRowHeight * row;
        auto label = UILabel_Utils::defLabelWithFrame({10, top, 80, FormRowHeight}, kit::ui::Font::system(15));
        label->setText(Rows[size_t(row)].label);
        m_scrollView->addSubview(label);
        auto field = std::make_shared<kit::ui::TextField>(Rect{95, top + 10, width - 100, 30});
        field->setBorderStyle(kit::ui::TextBorderStyle::None);
        // The tag carries the row number, by which newAreaResult recognises the area field.
        field->setTag(row);
        field->setDelegate(std::static_pointer_cast<kit::ui::TextFieldDelegate>(self));
        field->setKeyboardType(Rows[size_t(row)].keyboard);
        // The picker and its accessory bar take the keyboard's place for this field alone, so its
        // text comes from newAreaResult.
        if (row == AreaRow) {
            m_areaView = AreaPickView::initWithFrame({0, area.size.height, area.size.width, 200});
            m_areaView->setDelegate(std::static_pointer_cast<AreaPickViewDelegate>(self));
            m_areaView->setBackgroundColor(kit::ui::Color::clear());
            field->setInputView(m_areaView);
            field->setInputAccessoryView(m_areaView->inputAccView());
        }
        m_scrollView->addSubview(field);
        // Appended in row order, so the position in the array equals the row; the loops that fill,
        // check and read the form rely on it.
        m_textFieldArray.push_back(field);
        m_scrollView->addSubview(
            UIImageView_SeperateLine::briefSeperateLineWithFrame({0, FormRowHeight * (row + 1), width, 0.5}));
    }
    m_scrollView->setContentSize({width, FormRowHeight * double(RowCount)});
}

void AddressFormViewController::initText() {
    for (int row = 0; row < RowCount; ++row) {
        m_textFieldArray[size_t(row)]->setText((*m_address).*Rows[size_t(row)].field);
    }
}

void AddressFormViewController::addBtnDefault() {
    address_parts::addBottomBar(
        *view(), "设为默认收货地址", 140,
        account_form::onScreen(weakSelf<AddressFormViewController>(), &AddressFormViewController::setDefaultAddress));
}

// The delegate call brings only a reference, so the field is looked up in the array to keep a
// shared pointer to it. That pointer tells endEditing which field to release and newAreaResult
// where to put the area.
bool AddressFormViewController::textFieldShouldBeginEditing(kit::ui::TextField& field) {
    for (const auto& each : m_textFieldArray) {
        if (each.get() == &field) {
            m_curTextfield = each;
        }
    }
    return true;
}

bool AddressFormViewController::textFieldShouldReturn(kit::ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void AddressFormViewController::touchesBegan(const kit::ui::Touches& touches) {
    endEditing();
    MMViewController::touchesBegan(touches);
}

void AddressFormViewController::endEditing() {
    if (m_curTextfield) {
        m_curTextfield->resignFirstResponder();
    }
}

// "取消" (no text) only closes the picker.
void AddressFormViewController::newAreaResult(const std::optional<std::string>& area) {
    if (m_curTextfield && m_curTextfield->tag() == AreaRow && area && !area->empty()) {
        m_curTextfield->setText(*area);
    }
    endEditing();
}

// Stops at the first blank row, so one toast is shown at a time. A text of nothing but spaces and
// line breaks counts as blank.
bool AddressFormViewController::checkBlankField() {
    for (int row = 0; row < RowCount; ++row) {
        if (Utils::removeBothEndsSpacesAndEnter(m_textFieldArray[size_t(row)]->text()).empty()) {
            Utils::showCusRe(Rows[size_t(row)].blankToast);
            return true;
        }
    }
    return false;
}

// Writes into an object apart from m_address, so a rejected or failed save leaves the opener's
// address as it was. When a row fails, the rows before it are already stored; the next attempt
// writes them again from the first row.
bool AddressFormViewController::fillNewAddress() {
    if (!m_newAddress) {
        m_newAddress = AddressModel::initAddress();
    }
    for (int row = 0; row < RowCount; ++row) {
        const auto& field = m_textFieldArray[size_t(row)];
        std::string text = Utils::removeBothEndsSpacesAndEnter(field->text());
        if (auto problem = rowProblem(row, text)) {
            // Remembered so that the keyboard returns to this field once the sheet is dismissed.
            m_curTextfield = field;
            showActionSheetWithTitle(*problem);
            return false;
        }
        (*m_newAddress).*Rows[size_t(row)].field = std::move(text);
    }
    return true;
}

void AddressFormViewController::saveAction() {
    endEditing();
    // The order of these tests matters. The waiting test comes first because a pending save reads
    // m_newAddress when its reply arrives, and fillNewAddress would overwrite it. The blank check
    // precedes the format checks, so an empty phone number gets the blank toast and not the sheet
    // about 11 digits.
    if (isWaiting() || checkBlankField() || !fillNewAddress()) {
        return;
    }
    // Decided by the id and not by the mere presence of an address: one with id 0 is sent as an
    // addition, one with id 12 as a change that carries 12.
    bool update = m_address && m_address->addID != 0;
    if (update) {
        m_newAddress->addID = m_address->addID;
    }
    auto weak = weakSelf<AddressFormViewController>();
    m_saveRequest.start(update ? address_calls::updateAddress(*m_newAddress) : address_calls::addAddress(*m_newAddress),
                        [weak, update](const MMReplyEnvelope& reply) {
                            if (auto screen = weak.lock()) {
                                screen->handleSave(reply, update);
                            }
                        });
}

// A save that did not reach the server is silent: the form stays as it is for another try.
void AddressFormViewController::handleSave(const MMReplyEnvelope& reply, bool update) {
    if (reply.outcome == MMReplyOutcome::TransportFailure) {
        return;
    }
    bool stored = false;
    if (update) {
        stored = reply.succeeded();
    } else {
        // An addition counts as stored only when the reply has a data object with an address_id
        // above 0. A missing object or id reads as 0 and ends in the failure toast, with the form
        // still open.
        const kit::Value* data = kit::member(reply.reply(), "data");
        int64_t newId = data && data->is_object() ? kit::readInteger(*data, "address_id", 0) : 0;
        if (newId > 0) {
            m_newAddress->addID = newId;
            stored = true;
        }
    }
    if (!stored) {
        Utils::showCusRe(update ? "修改失败" : "添加失败");
        return;
    }
    Utils::showCusRe(update ? "修改成功" : "添加成功");
    didStoreAddress(m_newAddress);
}

// The delegate is told before the form closes, so the list is already updated when it reappears. A
// subclass that overrides this takes over both steps.
void AddressFormViewController::didStoreAddress(const std::shared_ptr<AddressModel>& stored) {
    if (auto delegate = m_delegate.lock()) {
        delegate->resetAddress(stored);
    }
    navLeftButtonAction();
}

// Works on the address the form was opened with, so texts typed but not yet saved play no part.
// Without such an address there is no id to send, and nothing happens.
void AddressFormViewController::setDefaultAddress() {
    if (!m_address) {
        return;
    }
    auto weak = weakSelf<AddressFormViewController>();
    m_defaultRequest.start(address_calls::selectAddress(m_address->addID), [weak](const MMReplyEnvelope& reply) {
        if (auto screen = weak.lock()) {
            screen->handleSetDefault(reply);
        }
    });
}

// Only the server's "errno" 0 makes the address the default; the list moves it up only then.
void AddressFormViewController::handleSetDefault(const MMReplyEnvelope& reply) {
    if (!reply.succeeded()) {
        Utils::showCusRe("设置失败");
        return;
    }
    // The delegate gets the original object, not the edited copy, since only the choice of default
    // has been confirmed.
    if (auto delegate = m_delegate.lock()) {
        delegate->setDefaultAddress(m_address);
    }
    Utils::showCusRe("设置成功");
}

void AddressFormViewController::showActionSheetWithTitle(const std::string& title) {
    m_actionSheet = std::make_shared<kit::ui::ActionSheet>(
        title, std::static_pointer_cast<kit::ui::ActionSheetDelegate>(sharedSelf<AddressFormViewController>()), "确定",
        "");
    m_actionSheet->setActionSheetStyle(kit::ui::ActionSheetStyle::Automatic);
    m_actionSheet->showInView(view());
}

// The field that failed its check takes the keyboard again.
void AddressFormViewController::actionSheetClickedButtonAtIndex(kit::ui::ActionSheet&, int) {
    if (m_curTextfield) {
        m_curTextfield->becomeFirstResponder();
    }
}
