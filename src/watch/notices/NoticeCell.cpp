/*
 * Stacks one line per shop of the open slot in a white box and opens the goods of the shop that is
 * picked. setNoticeModel sizes the box and rebuilds the lines; each line reports its pick to the
 * cell through a weak delegate. The cell then copies the slot's status into the shop and passes it
 * on to navigation.
 */
#include "NoticeCell.h"

#include "NoticeCellView.h"
#include "NoticeLook.h"

#include "goods/NavUniPush.h"
#include "store/NoticeModel.h"
#include "widgets/UIImageView_SeperateLine.h"

#include "kit/ui/Screen.h"

using namespace kit::ui;

namespace {

constexpr double LineHeight = NoticeCellView::Height;

} // namespace

std::shared_ptr<NoticeCell> NoticeCell::initWithStyle(TableViewCellStyle style, const std::string& identifier) {
    auto cell = std::make_shared<NoticeCell>(style, identifier);
    cell->build();
    return cell;
}

NoticeCell::NoticeCell(TableViewCellStyle style, const std::string& identifier) : TableViewCell(style, identifier) {}

void NoticeCell::build() {
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setBackgroundColor(notice_look::pageGrey());
    double width = Screen::current().applicationFrame().width();
    m_bottmoView = std::make_shared<View>(Rect{-10, 0, width, LineHeight});
    m_bottmoView->setBackgroundColor(notice_look::pageGrey());
    contentView()->addSubview(m_bottmoView);
    // System versions below 7 get the box 10 points further left.
    double left = Screen::current().systemVersionNumber() >= 7 ? 5 : -5;
    // The box begins one point above the row and rounds only its lower corners, so it joins on to
    // what is above it.
    m_myContentView = std::make_shared<View>(Rect{left, -1, width - 10, LineHeight});
    m_myContentView->setBackgroundColor(Color::white());
    m_myContentView->setBorderColor(Color::fromRGB(216, 216, 216));
    m_myContentView->setBorderWidth(0.5);
    m_myContentView->setCornerRadius(4);
    m_myContentView->setRoundedCorners(Corner::BottomLeft | Corner::BottomRight);
    m_myContentView->setClipsToBounds(true);
    contentView()->addSubview(m_myContentView);
}

void NoticeCell::setNoticeModel(const std::shared_ptr<NoticeModel>& notice) {
    m_noticeModel = notice;
    size_t shops = notice ? notice->subsAnnounce.size() : 0;
    // Three shops make 3 × 57 = 171 points; a null slot or one without shops folds both views to
    // nothing.
    double height = LineHeight * double(shops);
    Rect backing = m_bottmoView->frame();
    m_bottmoView->setFrame({backing.origin.x, backing.origin.y, backing.size.width, height});
    Rect box = m_myContentView->frame();
    m_myContentView->setFrame({box.origin.x, box.origin.y, box.size.width, height});
    // Takes away the lines and separators of the slot shown before. The list is read afresh on
    // each turn because every removal shortens it.
    while (!m_myContentView->subviews().empty()) {
        m_myContentView->subviews().back()->removeFromSuperview();
    }
    std::weak_ptr<NoticeCell> weak = weakSelf<NoticeCell>();
    for (size_t i = 0; i < shops; ++i) {
        double top = LineHeight * double(i);
        auto line = NoticeCellView::initWithFrame({0, top, box.size.width, LineHeight});
        line->setSubNotice(notice->subsAnnounce[i]);
        line->setDelegate(weak);
        m_myContentView->addSubview(line);
        // Separators stand only between lines, so three shops get two, at 56.5 and 113.5. Each
        // covers the last half point of the line above and has to lie in front to be seen.
        if (i > 0) {
            auto separator = UIImageView_SeperateLine::briefSeperateLineWithFrame({0, top - 0.5, box.size.width, 0.5});
            m_myContentView->addSubview(separator);
            m_myContentView->bringSubviewToFront(separator);
        }
    }
}

void NoticeCell::didSelectNotice(const std::shared_ptr<NoticeModel>& subNotice) {
    if (!subNotice) {
        return;
    }
    if (m_noticeModel) {
        // Written into the shared shop model before navigation, which receives the shop alone and
        // not its slot.
        subNotice->timeStatus = m_noticeModel->timeStatus;
    }
    NavUniPush::sharedUniPush()->gotoMerNoticeWithNotice(*subNotice, nullptr);
}

// The box holds separators too; the cast passes over them and leaves the shop lines in slot order.
std::vector<std::shared_ptr<NoticeCellView>> NoticeCell::shopLines() const {
    std::vector<std::shared_ptr<NoticeCellView>> lines;
    for (const auto& view : m_myContentView->subviews()) {
        if (auto line = std::dynamic_pointer_cast<NoticeCellView>(view)) {
            lines.push_back(line);
        }
    }
    return lines;
}
