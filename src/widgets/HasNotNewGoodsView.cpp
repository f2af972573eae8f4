#include "HasNotNewGoodsView.h"

#include "BundlePicture.h"
#include "MMJsonPaserManager.h"
#include "UILabel_Utils.h"
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Dates.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextLayout.h"

#include <cmath>
#include <random>

using namespace kit::ui;

namespace {

constexpr double BarHeight = 30;
constexpr double LeftCap = 100;
constexpr double MaxTextHeight = 50;

ImagePtr barPicture(double topCap) {
    ImagePtr picture = bundlePicture("no_goods_bg.png");
    return picture ? picture->stretchable(LeftCap, topCap) : nullptr;
}

std::string fillPattern(std::string pattern, const std::string& first, const std::string& second) {
    for (const std::string* value : {&first, &second}) {
        if (auto at = pattern.find("%@"); at != std::string::npos) {
            pattern.replace(at, 2, *value);
        }
    }
    return pattern;
}

} // namespace

std::shared_ptr<HasNotNewGoodsView> HasNotNewGoodsView::initWithPosition(Point position) {
    double width = Screen::current().applicationFrame().size.width;
    auto bar = std::make_shared<HasNotNewGoodsView>(Rect{position.x, position.y, width, BarHeight});
    bar->build();
    return bar;
}

HasNotNewGoodsView::HasNotNewGoodsView(const Rect& frame) : View(frame) {}

void HasNotNewGoodsView::build() {
    double width = Screen::current().applicationFrame().size.width;
    ImagePtr picture = barPicture(0);
    double pictureHeight = picture ? picture->size().height : 0;
    m_imageView = std::make_shared<ImageView>(Rect{0, 0, frame().size.width, pictureHeight});
    m_imageView->setImage(picture);
    m_imageView->setCenter({width / 2, 15});
    addSubview(m_imageView);

    m_titleLabel =
        UILabel_Utils::defLabelWithFrame({10, 0, m_imageView->frame().size.width - 20, 29}, Font::system(13));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setTextColor(Color::white());
    m_imageView->addSubview(m_titleLabel);
}

void HasNotNewGoodsView::setTitle(const std::string& title) {
    m_titleLabel->setText(title);
    Size box{m_imageView->frame().size.width, MaxTextHeight};
    growTo(Utils::sizeWithString(title, box, Font::system(13)).height);
}

void HasNotNewGoodsView::setAttributedTitle(const AttributedString& title) {
    m_titleLabel->setText("");
    m_titleLabel->setAttributedText(title);
    Size box{m_imageView->frame().size.width, MaxTextHeight};
    growTo(Utils::sizeWithString(title.text(), box, Font::system(13)).height);
}

void HasNotNewGoodsView::growTo(double textHeight) {
    double h = textHeight + 10;
    Rect label = m_titleLabel->frame();
    m_titleLabel->setFrame({label.origin.x, label.origin.y, label.size.width, h});
    Rect picture = m_imageView->frame();
    m_imageView->setFrame({picture.origin.x, 0, picture.size.width, h});
    // The cap lies inside the picture, so its middle row stretches to the label's height.
    m_imageView->setImage(barPicture(std::floor(BarHeight / 2)));
}

// The day's slots are in hour order; a slot opens at ten past its hour and still counts as coming
// during that minute. The pick is the first slot that has not started, or tomorrow's first slot
// once all have. (Skipping to the slot after the "current" one would announce the second slot
// before the day's first has opened, and a short list would never be announced.) Without slots
// the previous pick stays.
std::shared_ptr<NoticeModel> HasNotNewGoodsView::findNearestNotice() {
    const MMJsonPaserManager::NoticeList& slots = MMJsonPaserManager::sharedPaser()->noticeArray();
    if (slots.empty()) {
        return m_nearestNotice;
    }
    double now = kit::AppContext::current().now();
    kit::DateComponents today = kit::componentsOf(now);
    auto started = [&](const NoticeModel& slot) {
        return slot.hour < today.hour || (slot.hour == today.hour && today.minute >= 11);
    };
    std::size_t next = 0;
    while (next < slots.size() && slots[next] && started(*slots[next])) {
        ++next;
    }
    kit::DateComponents opening = today;
    if (next == slots.size()) {
        next = 0;
        opening.day += 1;
    }
    std::shared_ptr<NoticeModel> pick = slots[next];
    if (!pick) {
        return m_nearestNotice;
    }
    opening.hour = int(pick->hour);
    opening.minute = 10;
    opening.second = 0;
    pick->stamp = kit::dateFrom(opening);
    m_nearestNotice = pick;
    return pick;
}

std::string HasNotNewGoodsView::randomTitle() {
    static std::mt19937 random{std::random_device{}()};
    return teaserTitle(int(random() & 3));
}

std::string HasNotNewGoodsView::teaserTitle(int choice) {
    std::shared_ptr<NoticeModel> notice = findNearestNotice();
    if (!notice) {
        // Nothing known about the coming slots: the plain "nothing new" tip.
        return RandomTip;
    }
    double d = notice->stamp - kit::AppContext::current().now();
    bool withinHour = d < 3600;
    std::string time = withinHour ? std::to_string(int64_t(d / 60)) + "分钟" : kit::formatDate(notice->stamp, "HH:mm");
    const std::string& title = notice->nAnnounceTitle;
    switch (choice & 3) {
    case 0:
        return fillPattern("嘻嘻~小道消息:据说%@会有“%@”等活动的新东东开抢哦", withinHour ? time + "后" : time, title);
    case 1:
        return fillPattern("小盆友，表着急哦~抢购新品将在%@闪亮登场，“%@”不容错过！", withinHour ? time + "后" : time,
                           title);
    case 2:
        return fillPattern("雷锋蜀黍说了, 要乖乖等%@，才会有“%@”等活动的新抢购出场噢", withinHour ? time : "到" + time,
                           title);
    default:
        return fillPattern("^_^%@来刷的小伙伴有福啦，到时会有“%@”等活动……惊喜等着你", withinHour ? time + "后" : time,
                           title);
    }
}
