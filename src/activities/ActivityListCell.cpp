/*
 * Draws one activity row: a card that is there from the start and, once setIsMine turns the row
 * into the seller's own, a pair of buttons below it. The creator calls initWithStyle, then sets
 * the ownership and the model for each use of the cell; the model goes to the card for display and
 * is kept here for the button handlers. Taps leave through activityScreens, so the row itself
 * holds no navigation.
 */
#include "ActivityListCell.h"

#include "ActivityScreens.h"
#include "UIButton_Utils.h"

#include "kit/base/SharedSelf.h"

using namespace kit::ui;

std::shared_ptr<ActivityListCell> ActivityListCell::initWithStyle(TableViewCellStyle style,
                                                                  const std::string& reuseIdentifier) {
    auto cell = std::make_shared<ActivityListCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

ActivityListCell::ActivityListCell(TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {}

void ActivityListCell::build() {
    contentView()->setBackgroundColor(Color::clear());
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setBorderWidth(0.25);
    setBorderColor(Color::fromRGB(228, 228, 228));
    m_cellView = ActivityCellView::initWithFrame({0, 0, contentView()->bounds().size.width, CardHeight});
    contentView()->addSubview(m_cellView);
}

// The buttons hang below the fixed card height, so an own row needs CardHeight plus ButtonsHeight,
// 130 in all; other rows let the card fill whatever height they get.
void ActivityListCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    Rect content = contentView()->bounds();
    m_cellView->setFrame({0, 0, content.size.width, m_isMine ? CardHeight : content.size.height});
    if (m_preBtn) {
        double half = content.size.width / 2;
        m_preBtn->setFrame({0, CardHeight, half, ButtonsHeight});
        m_infoBtn->setFrame({half, CardHeight, half, ButtonsHeight});
        // Shifting by half the line's width centres it on the seam: at a width of 320 it runs from
        // 159.625 to 160.375.
        m_line->setFrame({half - 0.375, CardHeight, 0.75, ButtonsHeight});
    }
    // A cell that once had buttons keeps them when reused for another list, so they are hidden
    // here and not removed.
    for (const auto& ownPart : {m_preBtn, m_infoBtn}) {
        if (ownPart) {
            ownPart->setHidden(!m_isMine);
        }
    }
    if (m_line) {
        m_line->setHidden(!m_isMine);
    }
}

void ActivityListCell::setAcModel(const std::shared_ptr<WSActivityModel>& acModel) {
    m_acModel = acModel;
    m_cellView->setAcModel(acModel);
}

void ActivityListCell::setIsMine(bool isMine) {
    m_isMine = isMine;
    // Built on first need and at most once, since cells are reused and setIsMine runs again each
    // time.
    if (isMine && !m_preBtn) {
        buildOwnButtons();
    }
    setNeedsLayout();
}

void ActivityListCell::buildOwnButtons() {
    double half = contentView()->bounds().size.width / 2;
    m_preBtn = ownButton("预览红包活动", {0, CardHeight, half, ButtonsHeight});
    m_infoBtn = ownButton("查看活动详情", {half, CardHeight, half, ButtonsHeight});
    m_line = std::make_shared<View>(Rect{half - 0.375, CardHeight, 0.75, ButtonsHeight});
    m_line->setBackgroundColor(Color::fromRGB(221, 221, 221));
    contentView()->addSubview(m_line);
    // The cell owns the buttons, so handlers holding it strongly would form a cycle and keep both
    // alive.
    auto weak = weakSelf<ActivityListCell>();
    UIButton_Utils::addTarget(*m_preBtn, [weak](Control&) {
        if (auto cell = weak.lock()) {
            cell->gotoActivityPreVC();
        }
    });
    UIButton_Utils::addTarget(*m_infoBtn, [weak](Control&) {
        if (auto cell = weak.lock()) {
            cell->checkActivity();
        }
    });
}

std::shared_ptr<Button> ActivityListCell::ownButton(const std::string& title, const Rect& frame) {
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setBackgroundColor(Color::fromRGB(245, 245, 245));
    button->setTitle(title);
    button->setTitleColor(Color::fromRGB(85, 85, 85));
    button->titleLabel()->setFont(Font::system(14));
    contentView()->addSubview(button);
    return button;
}

void ActivityListCell::refreshCountDownAction() {
    m_cellView->refreshCountDownAction();
}

void ActivityListCell::gotoActivityPreVC() {
    activityScreens::pushActivityPreview(m_acModel);
}

void ActivityListCell::checkActivity() {
    if (m_acModel) {
        // The 2 equals ActivityInfoController::OpenedById, the way in that has only an id to go
        // by.
        activityScreens::pushActivityInfo(m_acModel->activity_id, 2);
    }
}
