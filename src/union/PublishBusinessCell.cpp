/*
 * Extends a base profile row with two buttons and, when the union status is 1, a band of audit
 * text. The status is read once, while the row is constructed, and the band's views then exist or
 * stay null for the row's life, so later steps test those pointers instead of the status.
 * setWeiXinModel fills in the text and asks for a new layout. layoutSubviews lets the base class
 * place its views first, then positions the buttons and the band from them. Taps arrive in
 * btnAction, which tells the buttons apart by tag.
 */
#include "PublishBusinessCell.h"

#include "WsUnionInfo.h"

#include "store/WeiXinModel.h"
#include "widgets/BundlePicture.h"

#include "kit/ui/TextLayout.h"

#include <algorithm>

using namespace kit::ui;

namespace {

// Caps the measured height, so even a long refusal gives a band of at most 50 + 10 = 60 points.
constexpr double AuditTextLimit = 50;
// Shared by the label and the measuring in layoutAuditBand; with two different fonts the band
// would no longer fit its text.
const Font AuditFont = Font::system(12);

} // namespace

PublishBusinessCell::PublishBusinessCell(TableViewCellStyle style, std::string reuseIdentifier)
    : MicroBusinessCell(style, std::move(reuseIdentifier)) {
    setBackgroundColor(Color::white());
    createButton();
}

std::shared_ptr<Button> PublishBusinessCell::makeButton(int64_t tag, const char* title, const char* picture,
                                                        const Color& titleColor, const Color& borderColor) {
    auto button = Button::make(ButtonType::Custom);
    button->setTag(tag);
    button->setTitle(title);
    button->setImage(bundlePicture(picture));
    button->setTitleColor(titleColor);
    button->titleLabel()->setFont(Font::system(14));
    button->setTitleEdgeInsets({0, 5, 0, 0});
    button->setClipsToBounds(true);
    button->setBorderWidth(1);
    button->setBorderColor(borderColor);
    button->setCornerRadius(2);
    // The button lives inside the row, so the row outlives every tap on it.
    button->addTarget(ControlEvent::TouchUpInside,
                      [this](Control& sender) { btnAction(static_cast<Button&>(sender)); });
    contentView()->addSubview(button);
    return button;
}

void PublishBusinessCell::createButton() {
    Color rose = Color::fromRGB(233, 113, 119);
    m_modifyBtn = makeButton(ModifyTag, "修改", "modify_icon.png", rose, rose);
    m_topBtn = makeButton(TopTag, "置顶 ", "top_icon.png", Color::grey(153), Color::grey(228));
    // A row that is reused keeps the choice made here; a changed status shows only in rows
    // constructed later.
    if (WsUnionInfo::weishangStatus() != 1) {
        return;
    }
    m_bgView = std::make_shared<View>();
    m_bgView->setBackgroundColor(Color::grey(246));
    m_bgView->setClipsToBounds(true);
    m_bgView->setBorderWidth(0.5);
    m_bgView->setBorderColor(Color::grey(228));
    m_checkLabel = std::make_shared<Label>();
    m_checkLabel->setTextAlignment(TextAlignment::Left);
    m_checkLabel->setNumberOfLines(0);
    m_checkLabel->setFont(AuditFont);
    m_checkLabel->setTextColor(Color::grey(187));
    m_bgView->addSubview(m_checkLabel);
    contentView()->addSubview(m_bgView);
}

// Only status 2 uses statusWord. Any value other than 1 and 2 reads as waiting, which is also what
// setWeiXinModel shows, by passing 0, when there is no profile.
std::string PublishBusinessCell::auditText(int64_t wxStatus, const std::string& statusWord) {
    if (wxStatus == 1) {
        return "    审核已完成";
    }
    if (wxStatus == 2) {
        return "审核未通过:" + statusWord;
    }
    return "    等待客服审核...预计1个工作日内审核完成";
}

void PublishBusinessCell::setWeiXinModel(std::shared_ptr<WeiXinModel> model) {
    MicroBusinessCell::setWeiXinModel(std::move(model));
    line()->setBackgroundColor(Color::grey(228));
    if (m_checkLabel) {
        const auto& profile = weiXinModel();
        m_checkLabel->setText(profile ? auditText(profile->wx_status, profile->ws_status_word) : auditText(0, {}));
    }
    // The new text may wrap to another number of lines, and the band's frame is worked out only
    // during layout.
    setNeedsLayout();
}

void PublishBusinessCell::layoutSubviews() {
    MicroBusinessCell::layoutSubviews();
    double width = applicationWidth();
    double contentHeight = contentView()->bounds().height();
    line()->setFrame({10, contentHeight, width - 10, 0.5});
    double descBottom = descLabel()->frame().maxY();
    m_modifyBtn->setFrame({avatarImg()->frame().maxX() + 10, descBottom + 0.5, 56, 20});
    // The buttons differ in height but share a centre line: 0.5 + 10 and -0.5 + 11 both lie 10.5
    // below the description. With the avatar ending at x 70, "修改" covers 80 to 136 and this one
    // starts at 166.
    m_topBtn->setFrame({m_modifyBtn->frame().maxX() + 30, descBottom - 0.5, 56, 22});
    m_visibleBtnFrame = {width - 94, descBottom - 2, 84, 23.5};
    layoutAuditBand();
}

void PublishBusinessCell::layoutAuditBand() {
    if (!m_bgView) {
        return;
    }
    double width = applicationWidth();
    // Measured 10 points narrower than the label set below, so the label doesn't need more lines
    // than were counted.
    double textHeight =
        TextLayout::measure(m_checkLabel->text(), AuditFont, {width - 40, AuditTextLimit}, LineBreakMode::WordWrap)
            .height;
    double contentHeight = contentView()->bounds().height();
    // The band reaches 8 points below the content view. For a content height of 100 and a text
    // height of 15 it starts at 83 and is 25 high, ending at 108; the label then has 5 points free
    // above and below.
    m_bgView->setFrame({0, contentHeight - textHeight - 2, width, textHeight + 10});
    m_checkLabel->setFrame({15, 5, width - 30, textHeight});
}

void PublishBusinessCell::btnAction(Button& sender) {
    switch (sender.tag()) {
    case ModifyTag:
        // The block is optional; without one the tap does nothing.
        if (m_modifyBlock) {
            m_modifyBlock();
        }
        break;
    case TopTag: {
        auto alert = MMCustomAlertView::initWithTitle(
            "",
            std::string(
                " \n点击置顶后将使你的信息排在微商信息列表顶部，有机会让更多的用户看见。\n ~正在开发中,敬请期待~"),
            "确定", "", "developing.png", {20, 10}, MMCustomAlertView::Cancel::Left);
        alert->setDelegate(weakSelf<PublishBusinessCell>());
        alert->show();
        break;
    }
    case VisibleTag:
        if (m_visibleBlock) {
            m_visibleBlock();
        }
        break;
    default:
        break;
    }
}
