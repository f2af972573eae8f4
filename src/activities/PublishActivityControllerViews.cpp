// The sections of the publishing form: name, start time, contact, group, amount and count, and
// the bar with "确认，下一步".
#include "PublishActivityController.h"

#include "ActivityStyle.h"
#include "BundlePicture.h"
#include "UIImageView_SeperateLine.h"
#include "net/state/MMUserInfoManager.h"

#include "kit/ui/Button.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

#include <nlohmann/json.hpp>

using kit::ui::Rect;

namespace {

// Left margin of the section contents. Titles start 5 points further left, at 10, and their
// strings open with a space.
constexpr double OriX = 15;
constexpr double FieldHeight = 35;
constexpr double ContactRowHeight = 40;
// Bottom of the title strip, whose label spans 10 to 30. The name and time fields start at 35; the
// other sections draw a separating line at 40 and start their contents at 50 or 52.
constexpr double TitleBottom = 40;
constexpr double ToolbarHeight = 35;

kit::ui::Color disabledGrey() {
    return kit::ui::Color::fromRGB(192, 192, 192);
}

// The member texts the form starts from; empty without a member record.
std::string memberText(const char* key) {
    // The manager is asked on each call and nothing is kept here, so the form starts from whatever
    // the member record holds while its sections are being built.
    std::optional<kit::Value> info = MMUserInfoManager::sharedPaser()->weishangInfo();
    return info ? kit::readText(*info, key) : std::string();
}

} // namespace

// Carries the parts of one contact row from buildContactRow to buildContactSection, which stores
// them in the members for WeChat or QQ. The header only declares the type, so code that needs its
// fields has to stand in this source file, below this definition.
struct PublishActivityController::ContactRow {
    std::shared_ptr<kit::ui::ImageView> mark;
    std::shared_ptr<kit::ui::Label> label;
    std::shared_ptr<kit::ui::TextField> field;
    std::shared_ptr<kit::ui::Button> button;
};

// Has to run before any section is built: section() and buildTimeToolbar() take their width from
// m_scrollView, and section() adds its box to it.
void PublishActivityController::buildScrollView() {
    m_scrollView = std::make_shared<kit::ui::ScrollView>(Rect{0, 0, viewWidth(), viewHeight() - 40});
    m_scrollView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    m_scrollView->setBackgroundColor(kit::ui::Color::clear());
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    // The handlers in this form hold it weakly. The form owns these views and the views own their
    // handlers, so a strong pointer would close a cycle and keep the form alive after its screen
    // has gone.
    auto weak = weakSelf<PublishActivityController>();
    auto tap = std::make_shared<kit::ui::TapGestureRecognizer>([weak](kit::ui::GestureRecognizer&) {
        if (auto form = weak.lock()) {
            form->resignFirstResp();
        }
    });
    // Without this a recognised tap would cancel the touch for the view under it, and the buttons
    // inside the scroll view could miss their presses.
    tap->setCancelsTouchesInView(false);
    m_scrollView->addGestureRecognizer(tap);
    view()->addSubview(m_scrollView);
}

// Makes the framed, titled box that each section starts from and adds it to the scroll view. A
// height of 0 is allowed when the caller sets the frame again after placing its contents, as the
// name and time sections do.
std::shared_ptr<kit::ui::View> PublishActivityController::section(double top, double height, const std::string& title,
                                                                  double titleSize) {
    double width = m_scrollView->bounds().size.width;
    auto box = std::make_shared<kit::ui::View>(Rect{0, top, width, height});
    box->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth);
    activity_style::frameBox(*box);
    box->addSubview(activity_style::label({OriX - 5, 10, width - 2 * OriX, 20}, title, kit::ui::Font::system(titleSize),
                                          activity_style::darkText()));
    m_scrollView->addSubview(box);
    return box;
}

// Makes an editable field in the form's style, but leaves adding it to a parent to the caller. The
// contact rows don't use it: their fields are read-only and don't get the form as delegate.
std::shared_ptr<kit::ui::TextField> PublishActivityController::inputField(const Rect& frame, double fontSize) {
    auto field = std::make_shared<kit::ui::TextField>(frame);
    field->setFont(kit::ui::Font::system(fontSize));
    field->setTextColor(activity_style::lightText());
    field->setCornerRadius(4);
    field->setBorderWidth(0.5);
    field->setBorderColor(activity_style::frameGrey());
    // An empty view 10 points wide serves as the inner left margin; it shows only because the mode
    // below is Always.
    field->setLeftView(std::make_shared<kit::ui::View>(Rect{0, 0, 10, frame.size.height}));
    field->setLeftViewMode(kit::ui::TextFieldViewMode::Always);
    // sharedSelf needs the form to be owned by a shared_ptr already, so fields can't be made in
    // its constructor.
    field->setDelegate(std::static_pointer_cast<kit::ui::TextFieldDelegate>(sharedSelf<PublishActivityController>()));
    return field;
}

// Takes the y at which the section starts and returns its bottom edge, as the other section
// builders do, so that a caller can stack them. Here the field spans 35 to 70 and 15 points
// follow, so a section starting at 0 returns 85.
double PublishActivityController::buildNameSection(double top) {
    m_nameView = section(top, 0, " 红包活动名称", 12);
    double width = m_nameView->bounds().size.width;
    m_nameText = inputField({OriX, TitleBottom - 5, width * 0.65, FieldHeight}, 14);
    std::string name = memberText("weixin_name");
    // A member without a WeChat name starts with the WeChat id instead. If both are empty the
    // field starts empty.
    m_nameText->setText(name.empty() ? memberText("weixin_id") : name);
    m_nameView->addSubview(m_nameText);
    // The suffix is a label beside the field, so m_nameText holds only the part typed before it.
    // At a width of 375 the field ends at 258.75 and the label runs from 268.75 to 348.75.
    m_nameView->addSubview(activity_style::label({m_nameText->frame().maxX() + 10, TitleBottom - 5, 80, FieldHeight},
                                                 "的红包活动", kit::ui::Font::system(12), activity_style::darkText()));
    m_nameView->setFrame({0, top, width, m_nameText->frame().maxY() + 15});
    return m_nameView->frame().maxY();
}

double PublishActivityController::buildTimeSection(double top) {
    m_timeView = section(top, 0, " 红包活动的开始时间", 12);
    double width = m_timeView->bounds().size.width;
    m_timeText = inputField({OriX, TitleBottom - 5, width - 2 * OriX, FieldHeight}, 14);
    m_datePicker = std::make_shared<kit::ui::DatePicker>(Rect{0, 0, width, 216});
    m_datePicker->setMode(kit::ui::DatePickerMode::DateAndTime);
    // Editing this field brings up the date picker in place of a keyboard, with the Cancel and
    // Done bar above it. No start is written into the field here.
    m_timeText->setInputView(m_datePicker);
    m_timeText->setInputAccessoryView(buildTimeToolbar());
    m_timeView->addSubview(m_timeText);
    auto weak = weakSelf<PublishActivityController>();
    // Lies over the last 50 points of the field. It is added after the field, so it is on top and
    // takes the touches there, while the rest of the field can still be touched to begin editing.
    auto change = kit::ui::Button::make(kit::ui::ButtonType::Custom,
                                        {m_timeText->frame().maxX() - 50, m_timeText->frame().minY(), 50, FieldHeight});
    change->setTitle("修改");
    change->setTitleColor(activity_style::orange());
    change->titleLabel()->setFont(kit::ui::Font::system(14));
    change->setImage(bundlePicture("activity_arrow.png"));
    change->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto form = weak.lock()) {
            form->updateTime();
        }
    });
    m_timeView->addSubview(change);
    m_timeView->setFrame({0, top, width, m_timeText->frame().maxY() + 15});
    return m_timeView->frame().maxY();
}

// The date picker's bar: Cancel on the left, Done on the right.
std::shared_ptr<kit::ui::View> PublishActivityController::buildTimeToolbar() {
    double width = m_scrollView->bounds().size.width;
    auto bar = std::make_shared<kit::ui::View>(Rect{0, 0, width, ToolbarHeight});
    bar->setBackgroundColor(kit::ui::Color::fromRGB(249, 249, 249));
    bar->addSubview(UIImageView_SeperateLine::briefSeperateLineWithFrame({0, 0, width, 0.5}));
    auto weak = weakSelf<PublishActivityController>();
    // The outer lambda may capture by reference because it is called only within this function.
    // The press handler outlives the function, so it copies the weak pointer and the member
    // pointer.
    auto addItem = [&](const char* title, double x, void (PublishActivityController::*action)()) {
        auto item = kit::ui::Button::make(kit::ui::ButtonType::Custom, {x, 0, 60, ToolbarHeight});
        item->setTitle(title);
        item->setTitleColor(kit::ui::Button::systemTint());
        item->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak, action](kit::ui::Control&) {
            if (auto form = weak.lock()) {
                ((*form).*action)();
            }
        });
        bar->addSubview(item);
    };
    addItem("取消", 0, &PublishActivityController::cancelAction);
    addItem("完成", width - 60, &PublishActivityController::doneAction);
    return bar;
}

// The fixed height of 160 holds two rows, at 50 to 90 and 100 to 140, and leaves 20 points below.
// A change of ContactRowHeight has to be matched in this height.
double PublishActivityController::buildContactSection(double top) {
    m_getFansView = section(top, 160, " 你希望加粉的微信号/QQ号码", 13);
    double width = m_getFansView->bounds().size.width;
    m_getFansView->addSubview(UIImageView_SeperateLine::briefSeperateLineWithFrame({0, TitleBottom, width, 0.5}));
    ContactRow wx = buildContactRow(*m_getFansView, TitleBottom + 10, "微信号：", WeChatContact);
    ContactRow qq = buildContactRow(*m_getFansView, TitleBottom + 20 + ContactRowHeight, "QQ 号：", QQContact);
    m_selectImg1 = wx.mark;
    m_wxLabel = wx.label;
    m_wxText = wx.field;
    m_confirmBtn1 = wx.button;
    m_selectImg2 = qq.mark;
    m_qqLabel = qq.label;
    m_qqText = qq.field;
    m_confirmBtn2 = qq.button;

    m_wxText->setText(memberText("weixin_id"));
    m_confirmBtn1->setTitle("修改");
    std::string qqNumber = memberText("qq_number");
    // An empty number shows the NoQQNumber text, which therefore sits in the field like a real
    // number. Code reading m_qqText must compare against it before using the text as a contact.
    m_qqText->setText(qqNumber.empty() ? NoQQNumber : qqNumber);
    m_confirmBtn2->setTitle(qqNumber.empty() ? "添加" : "修改");
    // Must follow the assignments above, since it recolours the parts of both rows through the
    // members. It also resets the choice to WeChat, so a QQ choice has to be made after this
    // section is built.
    setWXSelect();
    return m_getFansView->frame().maxY();
}

// Builds a row without texts for the field and button and without a selection state;
// buildContactSection fills in the first and showChosenContact the second. The type is copied into
// both handlers, so the row needs no tag to tell which contact it stands for.
PublishActivityController::ContactRow
PublishActivityController::buildContactRow(kit::ui::View& box, double top, const std::string& title, int64_t type) {
    double width = box.bounds().size.width;
    auto row = std::make_shared<kit::ui::View>(Rect{0, top, width, ContactRowHeight});
    row->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth);
    auto weak = weakSelf<PublishActivityController>();
    row->addGestureRecognizer(
        std::make_shared<kit::ui::TapGestureRecognizer>([weak, type](kit::ui::GestureRecognizer&) {
            if (auto form = weak.lock()) {
                if (type == WeChatContact) {
                    form->setWXSelect();
                } else {
                    form->setQQSelect();
                }
            }
        }));
    ContactRow made;
    made.mark = std::make_shared<kit::ui::ImageView>(Rect{OriX, (ContactRowHeight - 15) / 2, 15, 15});
    made.label =
        activity_style::label({OriX + 23, 5, 70, 30}, title, kit::ui::Font::boldSystem(14), kit::ui::Color::black());
    // The label ends at 108 and the field is width - 203 wide, so it ends at width - 95, exactly
    // where the button starts. At a width of 375 that is 108 to 280.
    made.field = std::make_shared<kit::ui::TextField>(Rect{made.label->frame().maxX(), 5, width - 203, 30});
    made.field->setFont(kit::ui::Font::boldSystem(14));
    // The number can't be typed here; a change goes through the row's button and confirmAction.
    made.field->setEnabled(false);
    made.button = activity_style::filledButton({width - 95, 5, 80, 30}, "", activity_style::orange(), [weak, type] {
        if (auto form = weak.lock()) {
            form->confirmAction(type);
        }
    });
    // The parts have different pointer types, so the list names View as its element type to have
    // each converted. A plain braced list would not compile.
    for (const std::shared_ptr<kit::ui::View>& part :
         std::initializer_list<std::shared_ptr<kit::ui::View>>{made.mark, made.label, made.field, made.button}) {
        row->addSubview(part);
    }
    box.addSubview(row);
    return made;
}

void PublishActivityController::setWXSelect() {
    m_getfansType = WeChatContact;
    showChosenContact();
}

void PublishActivityController::setQQSelect() {
    m_getfansType = QQContact;
    showChosenContact();
}

// The chosen row reads black with its button on; the other is greyed out.
void PublishActivityController::showChosenContact() {
    // Holds references to the members, so no ownership is taken. The Side objects live only for
    // the loop below.
    struct Side {
        const std::shared_ptr<kit::ui::ImageView>& mark;
        const std::shared_ptr<kit::ui::Label>& label;
        const std::shared_ptr<kit::ui::TextField>& field;
        const std::shared_ptr<kit::ui::Button>& button;
        bool chosen;
    };
    // Anything other than WeChatContact counts as QQ, so exactly one side is chosen. With
    // QQContact this is false: the WeChat side gets false and the QQ side true.
    bool weChat = m_getfansType == WeChatContact;
    for (const Side& side : {Side{m_selectImg1, m_wxLabel, m_wxText, m_confirmBtn1, weChat},
                             Side{m_selectImg2, m_qqLabel, m_qqText, m_confirmBtn2, !weChat}}) {
        side.mark->setImage(bundlePicture(side.chosen ? "activity_select.png" : "activity_unselect.png"));
        kit::ui::Color text = side.chosen ? kit::ui::Color::black() : activity_style::lightText();
        side.label->setTextColor(text);
        side.field->setTextColor(text);
        // Only the chosen row's button can open the profile form, so the other contact must be
        // selected before it can be changed.
        side.button->setEnabled(side.chosen);
        side.button->setBackgroundColor(side.chosen ? activity_style::orange() : disabledGrey());
    }
}

// The group number field spans 52 to 87 and the code picture 102 to 162, which leaves 18 of the
// 180 points below. The marks and the label are offset to sit at mid-height of their neighbours:
// (35 - 15) / 2 = 10, (60 - 15) / 2 = 22.5 and (60 - 30) / 2 = 15.
double PublishActivityController::buildQunSection(double top) {
    m_qunView = section(top, 180, " 填写发红包的微信群/QQ群号码", 13);
    double width = m_qunView->bounds().size.width;
    m_qunView->addSubview(UIImageView_SeperateLine::briefSeperateLineWithFrame({0, TitleBottom, width, 0.5}));
    double qqTop = TitleBottom + 12;
    auto qqMark = std::make_shared<kit::ui::ImageView>(Rect{OriX, qqTop + 10, 15, 15});
    qqMark->setImage(bundlePicture("activity_select.png"));
    m_qunView->addSubview(qqMark);
    m_qunText = inputField({OriX + 23, qqTop, width * 0.6, FieldHeight}, 14);
    m_qunText->setPlaceholder("输入QQ 群号码");
    m_qunText->setKeyboardType(kit::ui::KeyboardType::NumberPad);
    m_qunText->setBorderColor(activity_style::orange());
    m_qunView->addSubview(m_qunText);

    double wxTop = m_qunText->frame().maxY() + 15;
    // The WeChat half is display only: its views get no handler and aren't kept in members, and
    // its mark stays unselected whatever the user touches.
    auto wxMark = std::make_shared<kit::ui::ImageView>(Rect{OriX, wxTop + 22.5, 15, 15});
    wxMark->setImage(bundlePicture("activity_unselect.png"));
    m_qunView->addSubview(wxMark);
    auto code = std::make_shared<kit::ui::ImageView>(Rect{OriX + 23, wxTop, 60, 60});
    code->setImage(bundlePicture("activity_qcode.png"));
    m_qunView->addSubview(code);
    auto coming = activity_style::label({code->frame().maxX() + 10, wxTop + 15, 80, 30}, "开发中",
                                        kit::ui::Font::system(14), activity_style::frameGrey());
    coming->setTextAlignment(kit::ui::TextAlignment::Center);
    coming->setBorderWidth(0.5);
    coming->setBorderColor(activity_style::frameGrey());
    m_qunView->addSubview(coming);
    return m_qunView->frame().maxY();
}

double PublishActivityController::buildCountSection(double top) {
    m_countView = section(top, 100, " 填写红包金额和份数", 13);
    double width = m_countView->bounds().size.width;
    m_countView->addSubview(UIImageView_SeperateLine::briefSeperateLineWithFrame({0, TitleBottom, width, 0.5}));
    // Builds a field with its unit beside it and returns the field for the caller to keep. At a
    // width of 375 the amount takes 15 to 146.25 and its unit ends at 171.25, clear of the count
    // field at 187.5.
    auto amountField = [&](double x, const char* placeholder, const char* unit) {
        auto field = inputField({x, TitleBottom + 12, width * 0.35, FieldHeight}, 13);
        field->setPlaceholder(placeholder);
        field->setKeyboardType(kit::ui::KeyboardType::NumberPad);
        field->setBorderColor(activity_style::orange());
        m_countView->addSubview(field);
        m_countView->addSubview(
            activity_style::label({field->frame().maxX() + 5, field->frame().minY(), 20, FieldHeight}, unit,
                                  kit::ui::Font::system(13), activity_style::darkText()));
        return field;
    };
    m_moneyText = amountField(OriX, "输入红包金额", "元");
    m_countText = amountField(width / 2, "输入红包份数", "份");
    return m_countView->frame().maxY();
}

// The bar is made on the form's own view, not in the scroll view, so the button doesn't move with
// the sections. The press goes to nextAction.
void PublishActivityController::buildBottomBar() {
    auto bar = activity_style::bottomBar(*view());
    auto weak = weakSelf<PublishActivityController>();
    m_nextBtn = activity_style::filledButton({15, 5, bar->bounds().size.width - 30, 40}, "确认，下一步",
                                             activity_style::orange(), [weak] {
                                                 if (auto form = weak.lock()) {
                                                     form->nextAction();
                                                 }
                                             });
    bar->addSubview(m_nextBtn);
}
