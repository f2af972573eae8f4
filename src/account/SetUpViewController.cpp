/*
 * Shows a two-section settings table and carries out the row that is tapped. Row models are built
 * once in viewDidLoad, and every table callback finds its row through rowsOfSection, so counts,
 * cells and taps agree on the same lists. Both clearing actions end in a shared notice, which
 * moves through its texts and fade by delayed steps on the UI loop. A run counter ties each
 * delayed step to the start that scheduled it, and weak references let the screen go away while
 * steps are still pending.
 */
#include "SetUpViewController.h"

#include "AboutUSViewController.h"
#include "MenuTable.h"
#include "MineViewCell.h"

#include "app/AppDelegate.h"
#include "net/FollowListRequest.h"
#include "net/state/StatUtils.h"
#include "store/MMCacheManager.h"
#include "store/UserBrowseCache.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Text.h"
#include "kit/ui/Animation.h"
#include "kit/ui/NavigationController.h"

using namespace kit::ui;

namespace {

Color pageColor(bool night) {
    return night ? Color::fromRGB(32, 32, 32) : Color::fromRGB(239, 239, 244);
}

AnimationOptions linearCurve() {
    AnimationOptions options;
    options.curve = AnimationCurve::Linear;
    return options;
}

} // namespace

void SetUpViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle(Title);
    view()->setBackgroundColor(pageColor(Utils::getNightModeStatus()));
    // The lists are filled before the table is made, so its data source has rows to report from
    // the first request.
    loadSetArray();
    auto self = sharedSelf<SetUpViewController>();
    // The table gets weak references because this controller owns the table; strong ones would
    // form a cycle and neither would be released.
    m_tableView = makeMenuTable(view()->bounds(), std::weak_ptr<TableViewDataSource>(self),
                                std::weak_ptr<TableViewDelegate>(self));
    view()->addSubview(m_tableView);
}

void SetUpViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    StatUtils::defStatUtils()->cachePVStatWithPVID(PageID);
}

void SetUpViewController::navLeftButtonAction() {
    kit::AppContext::current().notifications().post(MineViewStatPVNotification);
    MMViewController::navLeftButtonAction();
}

void SetUpViewController::loadSetArray() {
    // A row's position here is its position on screen. Taps are dispatched by the category in the
    // model, not by position, so rows can be reordered without touching didSelectRow.
    m_setArray1 = {
        SetModel::make("2G/3G网络下载图片", SetModel::PicturesOnCellular),
        SetModel::make("推送", SetModel::Push),
        SetModel::make("清除浏览记录", SetModel::ClearBrowse),
        SetModel::make("清空缓存", SetModel::ClearCache),
    };
    m_setArray2 = {SetModel::make("关于我们", SetModel::About)};
    m_setArray3.clear();
}

// Sections other than 0 and 1 map to the third list, which loadSetArray leaves empty, so they
// report zero rows. The result refers to a member and its elements change when loadSetArray runs
// again.
const std::vector<std::shared_ptr<SetModel>>& SetUpViewController::rowsOfSection(int section) const {
    return section == 0 ? m_setArray1 : section == 1 ? m_setArray2 : m_setArray3;
}

int SetUpViewController::numberOfSections(TableView&) {
    return 2;
}

int SetUpViewController::numberOfRows(TableView&, int section) {
    return int(rowsOfSection(section).size());
}

double SetUpViewController::heightForRow(TableView&, const IndexPath&) {
    return MineViewCell::RowHeight;
}

// The 20 points under section 0 separate the two groups; section 1 ends the table without a gap.
double SetUpViewController::heightForFooter(TableView&, int section) {
    return section == 0 ? 20 : 0;
}

std::shared_ptr<View> SetUpViewController::viewForFooter(TableView&, int) {
    m_footView = std::make_shared<View>(Rect{});
    return m_footView;
}

std::shared_ptr<TableViewCell> SetUpViewController::cellForRow(TableView& tableView, const IndexPath& indexPath) {
    auto cell = MineViewCell::dequeue(tableView);
    const auto& rows = rowsOfSection(indexPath.section);
    // A row past the end of its list leaves the cell without a model instead of reading outside
    // the vector.
    if (indexPath.row < int(rows.size())) {
        cell->setCurSet(rows[size_t(indexPath.row)]);
    }
    // The settings rows have no icons: the title moves to the left edge.
    cell->leftImageView()->setHidden(true);
    cell->titleLabel()->setFrame({20, 0, 200, MineViewCell::RowHeight});
    return cell;
}

void SetUpViewController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
    // Deselecting comes first so that the highlight also fades for rows that do nothing further.
    tableView.deselectRow(indexPath, true);
    const auto& rows = rowsOfSection(indexPath.section);
    if (indexPath.row >= int(rows.size())) {
        return;
    }
    // PicturesOnCellular and Push fall through to the default: tapping those rows starts no action
    // here.
    switch (rows[size_t(indexPath.row)]->setCat()) {
    case SetModel::ClearCache:
        clearCache();
        break;
    case SetModel::ClearBrowse:
        clearBrowse();
        break;
    case SetModel::About:
        // The application's navigation controller is preferred; the screen's own one is used when
        // there is no app delegate or it has none. With neither, the tap has no effect.
        if (auto app = AppDelegate::current(); app && app->nav()) {
            app->nav()->pushViewController(std::make_shared<AboutUSViewController>(), true);
        } else if (auto nav = navigationController()) {
            nav->pushViewController(std::make_shared<AboutUSViewController>(), true);
        }
        break;
    default:
        break;
    }
}

// The notice depends on clearCache returning true, while the follow list is requested again
// whatever the result.
void SetUpViewController::clearCache() {
    if (MMCacheManager::clearCache()) {
        showCacheReLabel();
    }
    // The follow list was among the cleared caches.
    FollowListRequest::requestUsersubScriptions();
}

void SetUpViewController::clearBrowse() {
    // The history is emptied before the notification goes out, so an observer that reads it again
    // finds no entries.
    UserBrowseCache::shareUserBrowseCache()->cacheArray().clear();
    kit::AppContext::current().notifications().post(RefreshBrowseNotification);
    showCacheReLabel();
}

void SetUpViewController::showCacheReLabel() {
    if (!m_cacheReLabel) {
        // The width allows 20 points per UTF-16 unit: the cleaning text has 7 units, four
        // characters and three dots, giving 140 points.
        m_cacheReLabel = std::make_shared<Label>(Rect{0, 0, double(kit::utf16Length(CleaningText)) * 20, 40});
        m_cacheReLabel->setCornerRadius(6);
        m_cacheReLabel->setClipsToBounds(true);
        m_cacheReLabel->setBackgroundColor(Color::black().withAlpha(0.9));
        m_cacheReLabel->setTextColor(Color::white());
        m_cacheReLabel->setFont(Font::system(18));
        m_cacheReLabel->setTextAlignment(TextAlignment::Center);
        m_cacheReLabel->setText(CleaningText);
        m_cacheReLabel->setCenter({view()->bounds().midX(), view()->bounds().midY()});
        view()->addSubview(m_cacheReLabel);
    }
    // A reused label may be part-way through its fade, so it is made opaque again.
    m_cacheReLabel->setAlpha(1);
    // Each start of the notice ends the steps of the one before, so a reused notice runs its
    // steps once, from this tap.
    uint64_t run = ++m_cacheReRun;
    afterCacheReDelay(1.1, run, &SetUpViewController::showCacheReDone);
}

void SetUpViewController::afterCacheReDelay(double seconds, uint64_t run, void (SetUpViewController::*step)()) {
    kit::RunLoop* loop = uiLoop();
    if (!loop) {
        return;
    }
    std::weak_ptr<SetUpViewController> weak = weakSelf<SetUpViewController>();
    loop->schedule(seconds, [weak, run, step] {
        auto self = weak.lock();
        if (self && self->m_cacheReRun == run && self->m_cacheReLabel) {
            ((*self).*step)();
        }
    });
}

void SetUpViewController::showCacheReDone() {
    m_cacheReLabel->setText(CleanedText);
    // The counter can be passed on as it is, because the caller has just checked that it equals
    // this step's run.
    afterCacheReDelay(1.0, m_cacheReRun, &SetUpViewController::fadeOutCacheReLabel);
}

void SetUpViewController::fadeOutCacheReLabel() {
    std::weak_ptr<SetUpViewController> weak = weakSelf<SetUpViewController>();
    uint64_t run = m_cacheReRun;
    auto label = m_cacheReLabel;
    // The label is removed only after a completed fade of the current run; a tap during the fade
    // raises the counter and keeps it on screen. Resetting the pointer makes the next notice build
    // a new label.
    View::animate(
        0.5, 0, linearCurve(), [&label] { label->setAlpha(0); },
        [weak, run](bool finished) {
            auto self = weak.lock();
            if (self && finished && self->m_cacheReRun == run && self->m_cacheReLabel) {
                self->m_cacheReLabel->removeFromSuperview();
                self->m_cacheReLabel.reset();
            }
        });
}

void SetUpViewController::changeNightMode(const kit::Notification& notification) {
    bool night = notification.boolObject();
    view()->setBackgroundColor(pageColor(night));
    // There is no footer view until the table has asked for one.
    if (m_footView) {
        m_footView->setBackgroundColor(pageColor(night));
    }
}
