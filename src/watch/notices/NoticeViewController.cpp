/*
 * Shows the day's flash-sale slots as the sections of a grouped table: a header for the slot and,
 * for the open slot when it has shops, one row holding them all. The stored slots are shown first,
 * then a request replaces them; a refresh pull or an ended countdown sends the same request again.
 * A reply runs through sortNotice, which sets the statuses and picks the open slot, before the
 * table reloads and the timer starts. Table callbacks answer from m_noticeArray and
 * m_curOpenNotice, so both must be settled before a reload or a row update.
 */
#include "NoticeViewController.h"

#include "AdvanceNoticeRequest.h"
#include "AdvanceNoticeSection.h"
#include "NoticeCell.h"
#include "NoticeCellView.h"
#include "NoticeFeedListViewController.h"
#include "NoticeLook.h"

#include "net/MMReplyEnvelope.h"
#include "net/state/StatUtils.h"
#include "store/MMJsonPaserManager.h"
#include "store/NoticeModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/MMTimer.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Dates.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace kit::ui;
using namespace notice_look;

namespace {

// A slot of the current hour counts as begun from this minute on.
constexpr int OpeningMinute = 10;
constexpr double CountDownInterval = 1;
constexpr double FooterHeight = 0.5;

} // namespace

// The header, table and request exist only once viewDidLoad has run, hence the null checks. Their
// delegates are cleared before the members go, so whichever of them outlives the screen has
// nothing to call back.
NoticeViewController::~NoticeViewController() {
    if (m_header) {
        m_header->free();
        m_header->setDelegate({});
    }
    if (m_tableView) {
        m_tableView->setDelegate({});
        m_tableView->setDataSource({});
    }
    if (m_request) {
        m_request->setDelegate({});
        m_request->cancelRequest();
    }
}

// The order matters: sortNotice must set the statuses and the open slot before the table asks for
// rows and headers, and the table must exist before tableViewReloadData uses it. The request comes
// last, so the stored slots are on screen while it runs.
void NoticeViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle(Title);
    view()->setBackgroundColor(Color::fromRGB(249, 249, 249));
    observeNotifications();
    m_noticeArray = MMJsonPaserManager::sharedPaser()->noticeArray();
    sortNotice();
    buildTable();
    tableViewReloadData();
    statPV();
    requestAdvanceNoticeInfo();
}

// The callbacks hold the screen weakly, so being registered with the app-wide center does not keep
// it alive.
void NoticeViewController::observeNotifications() {
    std::weak_ptr<NoticeViewController> weak = weakSelf<NoticeViewController>();
    auto& center = kit::AppContext::current().notifications();
    m_refreshObserver = center.addObserver("refreshNotice", [weak](const kit::Notification&) {
        if (auto screen = weak.lock()) {
            screen->refreshNotice();
        }
    });
    m_statObserver = center.addObserver("AdvanceNoticeViewStatPV", [weak](const kit::Notification&) {
        if (auto screen = weak.lock()) {
            screen->statPV();
        }
    });
}

void NoticeViewController::buildTable() {
    m_tableView = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Grouped);
    m_tableView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_tableView->setBackgroundColor(pageGrey());
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setDelegate(weakSelf<NoticeViewController>());
    m_tableView->setDataSource(weakSelf<NoticeViewController>());
    m_tableView->setTableFooterView(std::make_shared<View>(Rect{0, 0, view()->bounds().width(), 10}));
    m_header = DreloHeaderView::initWithScrollView(m_tableView);
    m_header->setDelegate(weakSelf<NoticeViewController>());
    view()->addSubview(m_tableView);
}

void NoticeViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
    }
}

void NoticeViewController::requestAdvanceNoticeInfo() {
    // Only the newest answer counts: a refresh replaces the countdown's request and the other way round.
    if (m_request) {
        // The old request loses its delegate before it is cancelled, so nothing the cancel sets
        // off is reported to this screen.
        m_request->setDelegate({});
        m_request->cancelRequest();
    }
    m_request = AdvanceNoticeRequest::make(weakSelf<NoticeViewController>());
    m_request->startRequest();
}

void NoticeViewController::requestDidFinishLoading(MMHTTPRequest& request) {
    // A callback from a request that has since been replaced is dropped here; it must not clear
    // m_request, which already belongs to the newer one.
    if (&request != m_request.get()) {
        return;
    }
    // The reply is read before the reset, since m_request may hold the last reference to the
    // object behind `request`.
    MMReplyEnvelope envelope = MMReplyEnvelope::read(request);
    m_request.reset();
    handleNotice(envelope.reply());
}

// A failure leaves the slots and their statuses as they were; only the refresh ends and the tip
// appears.
void NoticeViewController::requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError&) {
    if (&request != m_request.get()) {
        return;
    }
    m_request.reset();
    showNetView();
}

// Any reply with a "data" list replaces the day's slots, whatever its "errno"; anything else keeps
// them. Either way the statuses are taken again and the countdown runs.
void NoticeViewController::handleNotice(const kit::Value& reply) {
    if (std::optional<NoticeList> slots = MMJsonPaserManager::noticeSlotsFromReply(reply)) {
        m_noticeArray = std::move(*slots);
    }
    // Sorting also moves m_curOpenNotice over to the new list; until then it still points at a
    // model of the replaced one.
    sortNotice();
    // This stored list is what viewDidLoad starts from the next time the screen is opened.
    MMJsonPaserManager::sharedPaser()->setNoticeArray(m_noticeArray);
    tableViewReloadData();
    startCountDown();
    m_header->endRefreshing();
}

void NoticeViewController::startCountDown() {
    std::weak_ptr<NoticeViewController> weak = weakSelf<NoticeViewController>();
    // The shared timer outlives the screen, so both its target and its action refer to the screen
    // weakly.
    MMTimer::sharedTimer()->setTargetAddTimeIntervalAction(weak, CountDownInterval, [weak] {
        if (auto screen = weak.lock()) {
            screen->refreshCountDownAction();
        }
    });
}

void NoticeViewController::showNetView() {
    m_header->endRefreshing();
    Utils::shareUtils()->showTipBarViewWithTip(NetTip, TipOriginY);
}

// The slots come in the order of the day. The first slot still ahead (not reported begun, and of a
// later hour, or of this hour before ten past) follows the current one; when none is ahead the
// last slot is current. Before the day's first slot has begun no slot is current: the first one is
// next and counts down. A slot whose countdown just ended shows as past until the next reload.
void NoticeViewController::sortNotice() {
    kit::DateComponents now = kit::componentsOf(kit::AppContext::current().now());
    // For a slot of hour 14 that is not reported begun: at 14:05 it is still ahead, at 14:10 it no
    // longer is. A slot of hour 15 is ahead at both times, as the minute counts only within the
    // slot's own hour.
    auto isAhead = [&](const NoticeModel& slot) {
        return slot.hour >= now.hour && !slot.start && (now.minute < OpeningMinute || slot.hour != now.hour);
    };
    int64_t count = int64_t(m_noticeArray.size());
    int64_t ahead = count;
    for (int64_t i = 0; i < count; ++i) {
        if (isAhead(*m_noticeArray[size_t(i)])) {
            ahead = i;
            break;
        }
    }
    // With slots at 10, 12, 14 and 16 and the time 12:30, ahead is 2 and current is 1, which gives
    // Past, Current, Next, Later. With ahead 0, current is -1 and slot 0 becomes Next. An empty
    // list also gives -1, and the loop below does not run.
    int64_t current = ahead == count ? count - 1 : ahead - 1;
    // The open slot is chosen afresh on every sort, so one the user opened by hand gives way to
    // the current slot, or to none.
    m_curOpenNotice.reset();
    for (int64_t i = 0; i < count; ++i) {
        NoticeModel& slot = *m_noticeArray[size_t(i)];
        slot.timeStatus = i < current ? Past : i == current ? Current : i == current + 1 ? Next : Later;
        if (i == current) {
            m_curOpenNotice = m_noticeArray[size_t(i)];
        }
        // Within the first ten minutes of its hour, a slot not yet reported begun would come out
        // as Next again and get the countdown back. The mark overrides that, and it is applied
        // before the shops copy the status.
        if (m_markHour && slot.hour == *m_markHour) {
            slot.timeStatus = Past;
        }
        for (const auto& shop : slot.subsAnnounce) {
            shop->timeStatus = slot.timeStatus;
        }
    }
}

void NoticeViewController::tableViewReloadData() {
    m_tableView->reloadData();
    int64_t count = int64_t(m_noticeArray.size());
    // The count stands for "no current slot": it fails the section check below, so numberOfRows is
    // not asked about a section that does not exist. A current slot without shops has no row and
    // is not scrolled to either.
    m_rightSection = count;
    for (int64_t i = 0; i < count; ++i) {
        if (m_noticeArray[size_t(i)]->timeStatus == Current) {
            m_rightSection = i;
            break;
        }
    }
    if (m_rightSection < m_tableView->numberOfSections() && m_tableView->numberOfRows(int(m_rightSection)) > 0) {
        scrollToOpenSlot(int(m_rightSection));
    }
    // The mark serves one reload; the statuses set with it stay until the next sortNotice.
    m_markHour.reset();
}

// The open slot comes to the top with its header: its row alone at the top of this grouped table
// would leave the slot's time, title and count above the screen once its shops outgrow it.
void NoticeViewController::scrollToOpenSlot(int section) {
    // The layout is brought up to date first, so that the header's position and the offset limits
    // are those of the reloaded content.
    m_tableView->layoutIfNeeded();
    Point offset = m_tableView->contentOffset();
    // The top inset is subtracted so the header lands just below it. For example, a header at 900
    // with an inset of 64 wants offset 836; if the content ends at a maximum of 700, the table
    // stops there.
    offset.y = std::clamp(m_tableView->rectForHeader(section).minY() - m_tableView->contentInset().top,
                          m_tableView->minimumContentOffset().y, m_tableView->maximumContentOffset().y);
    m_tableView->setContentOffset(offset, true);
}

// Each tick goes to one header, the one viewForHeader last built for a Next slot; there is none
// before that or after its countdown has ended.
void NoticeViewController::refreshCountDownAction() {
    if (m_countDownSection) {
        m_countDownSection->setCountDown();
    }
}

void NoticeViewController::refreshNotice() {
    // The notification is observed before the table is built, so the table may still be null. This
    // redraws from the present statuses and neither sorts nor requests.
    if (m_tableView) {
        m_tableView->reloadData();
    }
}

void NoticeViewController::statPV() {
    StatUtils::defStatUtils()->cachePVStatWithPVID(PvID);
}

// Returns the number of slots when no slot has this hour, so a caller must compare the result with
// the count before using it as a section.
int NoticeViewController::sectionOfHour(int64_t hour) const {
    for (size_t i = 0; i < m_noticeArray.size(); ++i) {
        if (m_noticeArray[i]->hour == hour) {
            return int(i);
        }
    }
    return int(m_noticeArray.size());
}

// Slots are matched by hour and not by pointer, so two models of the same hour count as the same
// slot. numberOfRows rests on this answer.
bool NoticeViewController::showsShopsOf(const std::shared_ptr<NoticeModel>& notice) const {
    return notice && m_curOpenNotice && notice->hour == m_curOpenNotice->hour && !notice->subsAnnounce.empty();
}

// A tap on the open slot closes it; a tap on another slot moves the opening there; an open slot
// without shops has no row to close.
void NoticeViewController::openOrCloseSectionWithNotice(const std::shared_ptr<NoticeModel>& notice,
                                                        int64_t sectionIndex) {
    if (!notice) {
        return;
    }
    // numberOfRows answers from m_curOpenNotice, so every row deleted or inserted goes together
    // with a change of that member inside this one batch. With 10 open and 12 tapped, both having
    // shops, the row of 10 is deleted and one is inserted under 12.
    m_tableView->beginUpdates();
    // The local copy keeps the formerly open slot usable after m_curOpenNotice is reset below.
    if (std::shared_ptr<NoticeModel> open = m_curOpenNotice) {
        int openSection = sectionOfHour(open->hour);
        if (!open->subsAnnounce.empty()) {
            m_curOpenNotice.reset();
            // If the open slot's hour is no longer in the list, the slot is closed without
            // deleting a row.
            if (openSection < int(m_noticeArray.size())) {
                m_tableView->deleteRows({{openSection, 0}}, TableViewRowAnimation::Fade);
            }
        }
        if (notice->hour != open->hour) {
            m_curOpenNotice = notice;
            if (!notice->subsAnnounce.empty()) {
                m_tableView->insertRows({{int(sectionIndex), 0}}, TableViewRowAnimation::None);
            }
        }
    } else {
        m_curOpenNotice = notice;
        if (!notice->subsAnnounce.empty()) {
            m_tableView->insertRows({{int(sectionIndex), 0}}, TableViewRowAnimation::None);
        }
    }
    m_tableView->endUpdates();
}

void NoticeViewController::feedListOfNotice(const std::shared_ptr<NoticeModel>& notice) {
    auto feed = std::make_shared<NoticeFeedListViewController>();
    // The slot is handed over before the push, so the feed has it by the time its view loads.
    feed->setCurNotice(notice);
    if (auto nav = navigationController()) {
        nav->pushViewController(feed, true);
    }
}

void NoticeViewController::reRequestNoticeWithNearestNotice(const std::shared_ptr<NoticeModel>& notice) {
    if (notice) {
        // Read by sortNotice when the reply arrives, to keep this slot from counting down again.
        m_markHour = notice->hour;
    }
    // Dropped at once, so the timer does not go on ticking a finished countdown while the request
    // runs.
    m_countDownSection.reset();
    requestAdvanceNoticeInfo();
}

void NoticeViewController::addLocationNotificationStatus(bool status, const std::shared_ptr<NoticeModel>& notice) {
    // The hour comes from the slot's time stamp, not from its `hour` field; without a slot the
    // text says 0.
    int hour = notice ? kit::componentsOf(notice->stamp).hour : 0;
    char text[96];
    std::snprintf(text, sizeof text, status ? "%d点场抢购闹铃已设置" : "%d点场闹铃已取消", hour);
    showPromViewWithTitle(text);
}

void NoticeViewController::showPromViewWithTitle(const std::string& title) {
    // The tag finds a prompt that is still showing, so a second alarm tap replaces it instead of
    // stacking another on top.
    if (auto shown = view()->viewWithTag(PromViewTag)) {
        shown->removeFromSuperview();
    }
    auto box = std::make_shared<View>(Rect{0, 0, 160, 100});
    box->setCenter({view()->bounds().width() / 2, view()->bounds().height() / 2});
    box->setBackgroundColor(Color::black().withAlpha(0.9));
    box->setCornerRadius(4);
    box->setTag(PromViewTag);
    auto picture = std::make_shared<ImageView>(bundlePicture("confirm.png"));
    picture->setCenter({80, 32});
    box->addSubview(picture);
    auto label = std::make_shared<Label>(Rect{0, picture->frame().maxY() + 13, 160, 36});
    label->setFont(Font::system(15));
    label->setTextColor(Color::white());
    label->setTextAlignment(TextAlignment::Center);
    label->setBackgroundColor(Color::clear());
    label->setText(title);
    box->addSubview(label);
    box->setAlpha(0);
    view()->addSubview(box);
    // The fade-out holds the box weakly: if a newer prompt has removed it and it is gone, the
    // later steps do nothing.
    std::weak_ptr<View> weak = box;
    View::animate(
        0.5, [box] { box->setAlpha(1); },
        [weak](bool) {
            AnimationOptions options;
            options.curve = AnimationCurve::EaseOut;
            View::animate(
                0.5, 1.0, options,
                [weak] {
                    if (auto shown = weak.lock()) {
                        shown->setAlpha(0);
                    }
                },
                [weak](bool) {
                    if (auto shown = weak.lock()) {
                        shown->removeFromSuperview();
                    }
                });
        });
}

void NoticeViewController::refreshViewBeginRefreshing(DreloBaseView& refreshView) {
    if (&refreshView == m_header.get()) {
        requestAdvanceNoticeInfo();
    }
}

int NoticeViewController::numberOfSections(TableView&) {
    return int(m_noticeArray.size());
}

int NoticeViewController::numberOfRows(TableView&, int section) {
    // The cast to size_t turns a negative section into a huge number, so one comparison covers
    // both ends of the range.
    return size_t(section) < m_noticeArray.size() && showsShopsOf(m_noticeArray[size_t(section)]) ? 1 : 0;
}

// The index path is not needed, because only the open slot has a row. The model is set on reused
// cells too, replacing the shops they showed before.
std::shared_ptr<TableViewCell> NoticeViewController::cellForRow(TableView& tableView, const IndexPath&) {
    auto cell = std::dynamic_pointer_cast<NoticeCell>(tableView.dequeueReusableCell(NoticeCell::Identifier));
    if (!cell) {
        cell = NoticeCell::initWithStyle(TableViewCellStyle::Default, NoticeCell::Identifier);
    }
    cell->setNoticeModel(m_curOpenNotice);
    return cell;
}

// The single row is as tall as all the shops stacked in it: three shops make it three times
// NoticeCellView::Height.
double NoticeViewController::heightForRow(TableView&, const IndexPath&) {
    return m_curOpenNotice ? NoticeCellView::Height * double(m_curOpenNotice->subsAnnounce.size()) : 0;
}

double NoticeViewController::heightForHeader(TableView&, int section) {
    if (size_t(section) >= m_noticeArray.size()) {
        return AdvanceNoticeSection::MinHeight;
    }
    return AdvanceNoticeSection::heightForNotice(*m_noticeArray[size_t(section)]);
}

double NoticeViewController::heightForFooter(TableView&, int) {
    return FooterHeight;
}

std::shared_ptr<View> NoticeViewController::viewForHeader(TableView& tableView, int section) {
    if (size_t(section) >= m_noticeArray.size()) {
        return nullptr;
    }
    const auto& slot = m_noticeArray[size_t(section)];
    double width = Screen::current().applicationFrame().width();
    auto header = AdvanceNoticeSection::initWithFrame({0, 0, width, heightForHeader(tableView, section)});
    header->setDelegate(weakSelf<NoticeViewController>());
    header->setSectionIndex(section);
    header->setNoticeModel(slot);
    // Headers are built anew whenever the table asks, so the latest one for the Next slot takes
    // over the ticks from the one before.
    if (slot->timeStatus == Next) {
        m_countDownSection = header;
    }
    return header;
}

// Takes away the tip that showNetView put up as soon as the user starts to scroll.
void NoticeViewController::scrollViewWillBeginDragging(ScrollView&) {
    Utils::shareUtils()->hideTipeAnimated(true);
}
