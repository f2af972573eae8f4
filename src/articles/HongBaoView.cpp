/*
 * Puts two layers into one view. initWithFrame embeds the view of an ArticleMainController, and a
 * later initUI adds a bar and an ArticleListTable for the fixed channel. The accessors pass their
 * questions on to that table and answer with null or an empty list while it does not exist.
 */
#include "HongBaoView.h"

#include "ArticleMainController.h"

#include "AppDelegate.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/ui/NavigationController.h"

using namespace kit::ui;

namespace {

constexpr double HeadBarHeight = 44;

} // namespace

std::shared_ptr<HongBaoView> HongBaoView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<HongBaoView>(frame);
    view->addView();
    return view;
}

HongBaoView::HongBaoView(const Rect& frame) : View(frame) {}

void HongBaoView::addView() {
    // Only the controller's view is added below, so this member is what keeps the controller
    // itself alive.
    m_mainController = std::make_shared<ArticleMainController>();
    addSubview(m_mainController->view());
}

// Meant to be called once: each call adds another bar and replaces the table held.
void HongBaoView::initUI() {
    bool night = Utils::getNightModeStatus();
    buildBar();
    setBackgroundColor(night ? Color::fromRGB(43, 43, 43) : Color::white());
    m_list = ArticleListTable::create(ChannelId);
    m_list->initUI(*this, bounds(), bounds());
}

void HongBaoView::buildBar() {
    bool night = Utils::getNightModeStatus();
    auto bar = std::make_shared<View>(Rect{0, 0, bounds().width(), HeadBarHeight});
    // Without the picture the bar is still added, just with no pattern.
    if (auto pattern = bundlePicture(night ? "night_nav_bg_7.png" : "nav_bg.png")) {
        bar->setBackgroundColor(Color::withPattern(pattern));
    }
    addSubview(bar);
}

// Returns a reference, so the empty answer must outlive the call and is therefore static.
const HongBaoView::Articles& HongBaoView::dataSource() const {
    static const Articles none;
    return m_list ? m_list->dataSource() : none;
}

std::shared_ptr<TableView> HongBaoView::tableView() const {
    return m_list ? m_list->tableView() : nullptr;
}

std::shared_ptr<DreloHeaderView> HongBaoView::header() const {
    return m_list ? m_list->header() : nullptr;
}

std::shared_ptr<DreloFooterView> HongBaoView::footer() const {
    return m_list ? m_list->footer() : nullptr;
}

// Does nothing when there is no application delegate or it has no navigation controller.
void HongBaoView::navLeftButtonAction() {
    auto app = AppDelegate::current();
    if (app && app->nav()) {
        app->nav()->popViewController(true);
    }
}
