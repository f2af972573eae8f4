/*
 * Builds the task panel of a joined participant and handles copying the seller's id and entering a
 * code. initWithFrame lays out the text strip, the seller row and two buttons; setUserDic and
 * setAdd_ws_count then fill in the seller and the number of codes. The right-hand button's title
 * is the state of the code entry: btnAction reads it to open the field, cancel or submit, and
 * textFieldDidChange switches it as the user types. A code goes out only once the activity id is
 * set, and its reply goes to the block given to setSumbitBlock.
 */
#include "JoiningAcView.h"

#include "ActivityNetManager.h"
#include "JoinAreaStyle.h"

#include "widgets/BundlePicture.h"
#include "widgets/UIImageView_WebCache.h"
#include "widgets/Utils.h"

#include "kit/base/Text.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

constexpr double StripHeight = 55;
constexpr double SellerRowHeight = 43;
const Color RowBorder = Color::fromRGB(211, 211, 211);

// Where the greeting code starts in the task text, after "…验证码：" and the product's name.
constexpr size_t DateCodeStart = 24;

bool isWeChatAccount(const kit::Value& userDic) {
    // Any type other than 1 is handled as a QQ account, both in the row's prefix and in the copied
    // instructions.
    return kit::readInteger(userDic, "account_type") == 1;
}

std::string accountId(const kit::Value& userDic) {
    // A missing or null id, or one with no text form, becomes an empty string, which getSellerCode
    // takes as nothing to copy.
    const kit::Value* id = kit::member(userDic, "account_id");
    return id && !id->is_null() ? kit::textOf(*id).value_or("") : "";
}

// The first half of the id: what the row shows before the user has copied it.
std::string halfOf(const std::string& text) {
    // The division rounds down: "abcde" has 5 units, 5 / 2 = 2, so "ab" is shown.
    return kit::utf16SubstringTo(text, kit::utf16Length(text) / 2);
}

} // namespace

std::shared_ptr<JoiningAcView> JoiningAcView::initWithFrame(const Rect& frame) {
    // The parts are built here and not in the constructor because codeButton takes weakSelf, which
    // needs a shared_ptr that already owns the view. The seller row comes before the buttons,
    // which start at its right edge.
    auto view = std::make_shared<JoiningAcView>(frame);
    view->buildTaskStrip();
    view->buildSellerRow();
    view->buildCodeButtons();
    // Needs the label from buildTaskStrip. An empty count puts up the text for one code until the
    // real count is set.
    view->setAdd_ws_count("");
    return view;
}

JoiningAcView::JoiningAcView(const Rect& frame) : View(frame), m_userDic(kit::Value::object()) {}

JoiningAcView::~JoiningAcView() {
    if (m_avatarLoad) {
        m_avatarLoad->cancel();
    }
}

void JoiningAcView::buildTaskStrip() {
    double width = bounds().width();
    auto strip = std::make_shared<View>(Rect{0, 0, width, StripHeight});
    strip->setBackgroundColor(join_area::StripBackground);
    addSubview(strip);
    m_taskLabel = std::make_shared<Label>(Rect{10, 8, width - 20, 45});
    m_taskLabel->setFont(Font::system(11));
    m_taskLabel->setTextColor(join_area::DarkText);
    m_taskLabel->setNumberOfLines(0);
    strip->addSubview(m_taskLabel);
}

void JoiningAcView::buildSellerRow() {
    // The row takes 0.6 of the width and each code button 0.2, so together they fill it: 192 + 64
    // + 64 on a width of 320.
    double width = bounds().width() * 0.6;
    m_sellerRow = std::make_shared<View>(Rect{0, StripHeight, width, SellerRowHeight});
    m_sellerRow->setBackgroundColor(Color::white());
    m_sellerRow->setBorderWidth(0.5);
    m_sellerRow->setBorderColor(RowBorder);
    addSubview(m_sellerRow);

    m_avatar = std::make_shared<ImageView>(Rect{15, 5, 35, 35});
    m_avatar->setCornerRadius(1);
    m_avatar->setBorderWidth(0.5);
    m_avatar->setBorderColor(RowBorder);
    m_avatar->setClipsToBounds(true);
    m_sellerRow->addSubview(m_avatar);

    double x = m_avatar->frame().maxX() + 10;
    // The name label must be made first, since the id label's y comes from its frame: 6 + 15 + 2 =
    // 23.
    for (auto* label : {&m_nameLabel, &m_idLabel}) {
        double y = label == &m_nameLabel ? 6 : m_nameLabel->frame().maxY() + 2;
        *label = std::make_shared<Label>(Rect{x, y, width * 0.7, 15});
        (*label)->setFont(Font::system(11));
        (*label)->setTextColor(join_area::DarkText);
        (*label)->setLineBreakMode(LineBreakMode::TruncateTail);
        m_sellerRow->addSubview(*label);
    }
    m_idLabel->setText("微信:");
}

std::shared_ptr<Button> JoiningAcView::codeButton(const char* title, const Color& titleColor, double x) {
    double width = bounds().width() * 0.2;
    auto button = Button::make(ButtonType::Custom, {x, StripHeight, width, SellerRowHeight});
    button->setBorderWidth(0.5);
    button->setBorderColor(RowBorder);
    button->setBackgroundColor(Color::fromRGB(230, 230, 230));
    button->titleLabel()->setFont(Font::system(11));
    button->setTitle(title);
    button->setTitleColor(titleColor);
    // The view holds the button and the button holds this closure, so a strong pointer here would
    // keep the view alive for good.
    auto weak = weakSelf<JoiningAcView>();
    button->addTarget(ControlEvent::TouchUpInside, [weak](Control& sender) {
        if (auto view = weak.lock()) {
            view->btnAction(static_cast<Button&>(sender));
        }
    });
    addSubview(button);
    return button;
}

void JoiningAcView::buildCodeButtons() {
    m_getCodeButton = codeButton(GetCodeTitle, join_area::DarkText, m_sellerRow->frame().maxX());
    m_inputCodeButton = codeButton(InputCodeTitle, join_area::Brand, m_getCodeButton->frame().maxX());
}

void JoiningAcView::setUserDic(kit::Value userDic) {
    // Anything but an object becomes an empty object, so the lookups below always have an object
    // to read.
    m_userDic = userDic.is_object() ? std::move(userDic) : kit::Value::object();
    // The previous seller's picture is cancelled first, or it could arrive late and replace the
    // new one.
    if (m_avatarLoad) {
        m_avatarLoad->cancel();
    }
    m_avatarLoad = UIImageView_WebCache::setImageWithURL(m_avatar, kit::readText(m_userDic, "wx_avatar_img"),
                                                         bundlePicture("goods_cell_place.png"));
    m_nameLabel->setText(kit::readText(m_userDic, "account_nick_name"));
    // An id of "wx123456" shows as "wx12..."; an empty id leaves just the dots.
    std::string shown = halfOf(accountId(m_userDic)) + "...";
    m_idLabel->setText((isWeChatAccount(m_userDic) ? "微信号:" : "QQ号:") + shown);
}

void JoiningAcView::setAdd_ws_count(std::string count) {
    if (count.empty()) {
        count = "1";
    }
    setLabelWithstring("【任务】加以下微信号或QQ号为好友,验证码：露米" + getDateString() +
                       "。通过后,可在对方朋友圈或QQ空间中查看到他的露米码，如果没有找到可以直接找他要。输入" + count +
                       "个露米码即可获得群号。");
}

void JoiningAcView::setLabelWithstring(const std::string& text) {
    AttributedString task(text);
    auto highlight = [&](size_t location, size_t length) {
        task.setColor(join_area::Brand, location, length);
    };
    // find returns a byte offset while colours are placed by UTF-16 units, so the text before the
    // match is measured again. Only the first "露米码" is coloured; the earlier "露米" is followed by
    // the date and does not match.
    if (size_t at = text.find("露米码"); at != std::string::npos) {
        highlight(kit::utf16Length(text.substr(0, at)), 3);
    }
    // The location is fixed, so any change to the wording before the date in setAdd_ws_count must
    // change DateCodeStart too. With the code 305, units 24 to 26 are coloured.
    highlight(DateCodeStart, 3);
    // Steps over the two characters of "输入" and colours the next five, which for a count of 1 are
    // "1个露米码".
    if (size_t at = text.find("输入"); at != std::string::npos) {
        highlight(kit::utf16Length(text.substr(0, at)) + 2, 5);
    }
    m_taskLabel->setAttributedText(std::move(task));
}

std::string JoiningAcView::getDateString() {
    std::string monthDay = Utils::timeStringWithInterval(Utils::timeStampOfHour(12, 0), "MM-dd");
    std::string month = monthDay.substr(0, 2);
    // Only the month loses its zero. The day keeps two digits, so the codes stay distinct: "01-15"
    // gives 115 and "11-05" gives 1105.
    if (month.front() == '0') {
        month.erase(0, 1);
    }
    return month + monthDay.substr(3);
}

void JoiningAcView::btnAction(Button& sender) {
    if (&sender == m_getCodeButton.get()) {
        getSellerCode();
        return;
    }
    // The other button has three roles told apart by title alone, so the title constants must
    // differ from each other. Any title but submit or cancel opens the field.
    std::string title = sender.currentTitle();
    if (title == SubmitTitle) {
        sumbitCode();
    } else if (title == CancelInputTitle) {
        cancelInput();
    } else {
        showCodeField();
    }
}

void JoiningAcView::getSellerCode() {
    std::string id = accountId(m_userDic);
    // Nothing to copy before the seller's account has come.
    if (id.empty()) {
        return;
    }
    // The reply to this note is ignored, so a failed note does not stop the copy below.
    if (!m_activityId.empty()) {
        ActivityNetManager::sharedManager()->usercopyWxIdWithAcId(m_activityId, m_qqNumber, [](const kit::Value&) {});
    }
    std::string instructions =
        "微信号“" + id +
        "”已复制到剪切板\n2步获得露米码:\n1、打开微信客户端，并在搜索好友框中直接“粘贴”该微信号加其为好友。\n"
        "2、通过好友后，在对方朋友圈中寻找该微信号对应的“露米码”。";
    bool weChat = isWeChatAccount(m_userDic);
    if (!weChat) {
        // The WeChat wording serves as the template for QQ as well: "微信客户端" becomes "QQ客户端" and
        // "朋友圈" becomes "QQ空间 ".
        instructions = kit::replaceAll(kit::replaceAll(instructions, "微信", "QQ"), "朋友圈", "QQ空间 ");
    }
    // "copy" carries the whole id, although the row shows only half of it.
    join_area::dispatch({{"action", weChat ? "copyToWeChat" : "copyToQQ"},
                         {"title", "如何获得“露米码”"},
                         {"content", instructions},
                         {"copy", id}});
}

void JoiningAcView::makeCodeField() {
    // The field is sized to the get-code button because showCodeField lays it over that button as
    // a subview.
    m_codeField = std::make_shared<TextField>(m_getCodeButton->bounds());
    m_codeField->setBackgroundColor(Color::white());
    m_codeField->setBorderStyle(TextBorderStyle::None);
    m_codeField->setFont(Font::system(11));
    m_codeField->setTextColor(join_area::GreyText);
    m_codeField->setKeyboardType(KeyboardType::NumberPad);
    m_codeField->setPlaceholder("Ta的露米码");
    m_codeField->setAdjustsFontSizeToFitWidth(true);
    m_codeField->setLeftView(std::make_shared<View>(Rect{0, 0, 5, m_getCodeButton->bounds().height()}));
    m_codeField->setLeftViewMode(TextFieldViewMode::Always);
    auto weak = weakSelf<JoiningAcView>();
    m_codeField->addTarget(ControlEvent::EditingChanged, [weak](Control&) {
        if (auto view = weak.lock()) {
            view->textFieldDidChange();
        }
    });
}

void JoiningAcView::showCodeField() {
    // The field is made once and used again; cancelInput empties it, so it reopens blank and the
    // cancel title fits.
    if (!m_codeField) {
        makeCodeField();
    }
    setInputTitle(CancelInputTitle);
    m_inputCodeButton->setTitleColor(join_area::DarkText);
    m_getCodeButton->addSubview(m_codeField);
    m_codeField->becomeFirstResponder();
}

void JoiningAcView::setInputTitle(const std::string& title) {
    m_inputCodeButton->setTitle(title);
}

// A code goes out only on "提交": codes come in more than one length, so none is sent while typing.
void JoiningAcView::textFieldDidChange() {
    // Deleting the last character brings the cancel title back, so an empty field offers no
    // submit.
    setInputTitle(m_codeField->text().empty() ? CancelInputTitle : SubmitTitle);
}

void JoiningAcView::cancelInput() {
    if (m_codeField) {
        m_codeField->resignFirstResponder();
        m_codeField->setText("");
        m_codeField->removeFromSuperview();
    }
    // Set after the field is cleared, so the title ends as "输入露米码" even if clearing reports an
    // edit.
    setInputTitle(InputCodeTitle);
    m_inputCodeButton->setTitleColor(join_area::Brand);
}

void JoiningAcView::sumbitCode() {
    if (!m_codeField) {
        return;
    }
    // The keyboard closes even when nothing is sent. The field and its text stay in place, so the
    // user can correct a code and submit again.
    m_codeField->resignFirstResponder();
    if (m_activityId.empty() || m_codeField->text().empty()) {
        return;
    }
    auto weak = weakSelf<JoiningAcView>();
    ActivityNetManager::sharedManager()->inputCodeWithAcid(m_activityId, m_codeField->text(),
                                                           [weak](const kit::Value& data) {
                                                               // The locked pointer keeps the view alive while the
                                                               // block runs, even if the block drops its last other
                                                               // owner.
                                                               auto view = weak.lock();
                                                               if (view && view->m_sumbitBlock) {
                                                                   view->m_sumbitBlock(data);
                                                               }
                                                           });
}

void JoiningAcView::touchesBegan(const Touches&) {
    // Only the keyboard closes; the typed code and the button's title are kept.
    if (m_codeField) {
        m_codeField->resignFirstResponder();
    }
}
