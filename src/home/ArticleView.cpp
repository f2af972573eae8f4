/*
 * Builds the recommend list's header as a stack of blocks, each a head with a body under it, and
 * keeps the stack in step with the data and the hide settings. A build method makes a block only
 * when its data suffices and it does not stand yet; layoutBlocks() then stacks what is there.
 * Removing a block resets its head and body pointers, which lets layoutBlocks() skip it and a
 * later build make it again. heightForHeader() works from data and settings instead of views, so
 * its conditions, gaps and body heights have to match those of the builders.
 */
#include "ArticleView.h"

#include "ArticleHiddenView.h"
#include "ArticleHotView.h"
#include "ArticleTopHeadView.h"
#include "ArticleViewCell.h"
#include "HomeDateView.h"

#include "AppDelegate.h"
#include "articles/ArticleMainController.h"
#include "articles/GroupView.h"
#include "feeds/HotSearchView.h"
#include "net/MMHTTPRequest.h"
#include "store/GoodsModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <algorithm>

using namespace kit::ui;

namespace {

// Counted by heightForHeader() and applied by layoutBlocks(); the two must share it, or the
// reserved height no longer fits the blocks.
constexpr double Gap = 10;
constexpr double HideSeconds = 0.2;
constexpr double RecordsRebuildSeconds = 0.1;
// The hot-search block is this much shorter without recent searches.
constexpr double NoRecordsSaving = 98;

const char* const FuLiTitle = "精选福利";
const char* const GroupTitle = "露米团";
const char* const HotTitle = "24小时畅销";
const char* const SearchTitle = "热搜宝贝";
const char* const GoodsTitle = "精选宝贝";

Rect appFrame() {
    return Screen::current().applicationFrame();
}

// Caps the rows for both the table's height and numberOfRows(), so frame and rows agree: 3
// articles give 3 rows, 8 give 5.
size_t welfareRows(size_t articles) {
    return std::min(articles, ArticleView::MaxWelfareRows);
}

} // namespace

// Building is a second step because build() takes a weak pointer to the view, which needs a
// shared_ptr that already owns it; inside the constructor there is none yet.
std::shared_ptr<ArticleView> ArticleView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<ArticleView>(frame);
    view->build();
    return view;
}

// Default descriptions. makeHead() hands them over when a block is built, so changing one later
// does not alter a head that already stands.
ArticleView::ArticleView(const Rect& frame)
    : View(frame), m_fuliDesc("福利君每天为你精心整理福利信息!"), m_groupDesc("每天小助手为你推荐一个爆款~"),
      m_hotDesc("精选24小时内最畅销的宝贝~"), m_searchDesc("看看大家都在搜什么宝贝~"),
      m_goodsDesc("小编精心挑选的人气商品～") {
    m_recordsArray.reserve(10);
}

// Cancels whatever is still in flight, since this view is the delegate type that the replies are
// meant for.
ArticleView::~ArticleView() {
    for (const auto& request : m_requests) {
        request->cancelRequest();
    }
}

void ArticleView::build() {
    std::weak_ptr<ArticleView> weak = weakSelf<ArticleView>();
    // The observer holds the view weakly, so a notification arriving after the view is gone does
    // nothing. The view also hears its own postReload(), which reloadView() drops because it
    // carries no object.
    m_reloadObserver =
        kit::AppContext::current().notifications().addObserver(ReloadNotification, [weak](const kit::Notification& n) {
            if (auto view = weak.lock()) {
                view->reloadView(n);
            }
        });
    addBackgroundPicture();
    // Must exist before the requests start: layoutBlocks() measures from the date head's bottom
    // without a null test.
    m_dateView = HomeDateView::initWithFrame({0, 0, appFrame().width(), HomeDateView::Height});
    addSubview(m_dateView);
    m_bottomHeight = m_dateView->frame().maxY();
    m_indicator = MMIndicatorView::initWithFrame(bounds());
    addSubview(m_indicator);
    m_indicator->show();
    requestArticles();
}

void ArticleView::addBackgroundPicture() {
    double width = appFrame().width();
    ImagePtr picture = bundlePicture(width == 375 ? "recommend_bg_image_6.png" : "recommend_bg_image.png");
    if (!picture) {
        return;
    }
    // The picture keeps its own size and is centred, so x goes negative when it is wider than the
    // view: a 375-pt picture in 320 pt starts at -27.5.
    Size size = picture->size();
    // Above the header: it shows when the list is pulled down past its top.
    auto view =
        std::make_shared<ImageView>(Rect{(bounds().width() - size.width) / 2, -size.height, size.width, size.height});
    view->setImage(picture);
    addSubview(view);
}

// The height test comes first, so a frame up to 568 pt high gets 170 whatever its width. Taller
// frames get 200 at a width of exactly 375 and about 188.5 otherwise.
double ArticleView::groupBodyHeight() {
    Rect frame = appFrame();
    if (frame.height() <= 568) {
        return 170;
    }
    return frame.width() == 375 ? 200 : 2450.0 / 13;
}

// Capped rows plus the footer: 3 articles give 3 × 59.23 + 40, about 217.7; 5 or more give about
// 336.2.
double ArticleView::welfareBodyHeight(size_t articles) {
    return double(welfareRows(articles)) * WelfareRowHeight + WelfareFooterHeight;
}

double ArticleView::hotBodyHeight() {
    return ArticleHotView::stripHeight();
}

// A third of the width less 40, plus a fixed part. At 320 pt that is 93.3 + 210 = 303.3 with
// recent searches and 205.3 without.
double ArticleView::searchBodyHeight(bool withRecords) {
    return (appFrame().width() - 40) / 3 + 210 - (withRecords ? 0 : NoRecordsSaving);
}

bool ArticleView::hiddenSetting(const char* key) const {
    return kit::AppContext::current().settings().boolForKey(key);
}

// Each condition mirrors the data test of the matching build method; change them together. The
// hide settings are read on every call, so a setting must be stored before the list is told to ask
// again.
double ArticleView::heightForHeader() {
    const double block = Gap + ArticleTopHeadView::Height;
    double height = HomeDateView::Height + block;
    if (!m_groupArray.empty()) {
        height += block + groupBodyHeight();
    }
    if (!hiddenSetting(HiddenFuLiKey) && !m_fuliArray.empty()) {
        height += block + welfareBodyHeight(m_fuliArray.size());
    }
    if (!hiddenSetting(HiddenHotGoodsKey) && m_hotArray.size() > 2) {
        height += block + hotBodyHeight();
    }
    if (!hiddenSetting(HiddenHotSearchKey) && m_searchArray.is_array() && m_searchArray.size() >= 3) {
        // An absent search history counts as an empty one, which selects the shorter body.
        m_recordsArray = FootprintsModel::getFpModelsArray().value_or(FootprintsModel::List{});
        height += block + searchBodyHeight(!m_recordsArray.empty());
    }
    return height;
}

// A closeFlag of 0 means no close button; it is free for this because the HideFlag values start at
// 1. The new head gets only a size here, and layoutBlocks() gives it its real position.
std::shared_ptr<ArticleTopHeadView> ArticleView::makeHead(const std::string& title, const std::string& desc,
                                                          int64_t closeFlag) {
    auto head =
        ArticleTopHeadView::initWithFrame({0, 0, appFrame().width(), ArticleTopHeadView::Height}, closeFlag != 0);
    head->setTitleString(title);
    head->setDescString(desc);
    if (closeFlag != 0) {
        // The head belongs to this view, so a strong pointer in its close callback would form a
        // cycle and keep both alive.
        std::weak_ptr<ArticleView> weak = weakSelf<ArticleView>();
        head->setClose([weak, closeFlag] {
            if (auto view = weak.lock()) {
                view->hiddenViewWithFlag(closeFlag);
            }
        });
    }
    addSubview(head);
    return head;
}

// Checks the data and whether the table stands, but not the hide setting; reloadView() tests that
// before it asks for the block.
void ArticleView::buildFuLiView() {
    if (m_tableView || m_fuliArray.empty()) {
        return;
    }
    m_fuliHeadView = makeHead(FuLiTitle, m_fuliDesc, FuLi);
    double width = appFrame().width();
    m_tableView =
        std::make_shared<TableView>(Rect{0, 0, width, welfareBodyHeight(m_fuliArray.size())}, TableViewStyle::Plain);
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    // The table is framed high enough for its capped rows and footer, so it has nothing to scroll
    // and leaves scrolling to the list around it.
    m_tableView->setScrollEnabled(false);
    m_tableView->setScrollsToTop(false);
    m_tableView->setAutoresizingMask(Autoresizing::FlexibleWidth);
    auto self = sharedSelf<ArticleView>();
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    m_tableView->setTableFooterView(makeWelfareFooter());
    addSubview(m_tableView);
    layoutBlocks();
}

std::shared_ptr<View> ArticleView::makeWelfareFooter() {
    auto footer = std::make_shared<Label>(Rect{0, 0, appFrame().width(), WelfareFooterHeight});
    footer->setText(WelfareMoreText);
    footer->setFont(Font::system(14));
    footer->setTextColor(Color::grey(85));
    footer->setBackgroundColor(Color::white());
    // The footer is a plain label, so touches have to be enabled for its tap recogniser to work.
    footer->setUserInteractionEnabled(true);
    // Captures nothing and looks the navigation controller up at the time of the tap; without an
    // app or controller the tap does nothing.
    footer->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([](GestureRecognizer&) {
        auto app = AppDelegate::current();
        if (app && app->nav()) {
            auto screen = std::make_shared<ArticleMainController>();
            screen->setTitleString("福利");
            app->nav()->pushViewController(screen, true);
        }
    }));
    return footer;
}

void ArticleView::buildGroupView() {
    if (m_groupView || m_groupArray.empty()) {
        return;
    }
    m_groupHeadView = makeHead(GroupTitle, m_groupDesc, 0);
    m_groupView = GroupView::initWithFrame({0, 0, appFrame().width(), groupBodyHeight()});
    m_groupView->setControllerType(1);
    // Only the first group is shown, however many there are; the empty test above makes front()
    // valid.
    m_groupView->setGroupArray({m_groupArray.front()});
    addSubview(m_groupView);
    layoutBlocks();
}

void ArticleView::buildHotView() {
    if (m_hotView || m_hotArray.size() < 3) {
        return;
    }
    m_hotHeadView = makeHead(HotTitle, m_hotDesc, HotGoods);
    m_hotView = ArticleHotView::initWithFrame({0, 0, appFrame().width(), hotBodyHeight()});
    m_hotView->setHotArray(m_hotArray);
    addSubview(m_hotView);
    layoutBlocks();
}

// The search words are a JSON value and may be something other than an array, so the kind is
// tested before the count. Fewer than 3 entries make no block.
void ArticleView::buildSearchView() {
    if (m_searchView || !m_searchArray.is_array() || m_searchArray.size() < 3) {
        return;
    }
    m_searchHeadView = makeHead(SearchTitle, m_searchDesc, HotSearch);
    // Read once and used for both the body's height and its content, so the two agree. The height
    // is then fixed until the block is rebuilt.
    auto records = FootprintsModel::getFpModelsArray().value_or(FootprintsModel::List{});
    m_searchView = HotSearchView::initWithFrame({0, 0, appFrame().width(), searchBodyHeight(!records.empty())});
    m_searchView->setControllerType(1);
    m_searchView->setRecordsArray(std::move(records));
    m_searchView->setSearchArray(m_searchArray);
    addSubview(m_searchView);
    layoutBlocks();
}

void ArticleView::buildGoodsHead() {
    if (m_goodsHeadView) {
        return;
    }
    m_goodsHeadView = makeHead(GoodsTitle, m_goodsDesc, 0);
    // Added inside the head at its bottom edge, so it moves with the head and needs no step in
    // layoutBlocks().
    m_goodsLine = std::make_shared<View>(Rect{0, ArticleTopHeadView::Height, appFrame().width(), 0.5});
    m_goodsLine->setBackgroundColor(Color::grey(224));
    m_goodsHeadView->addSubview(m_goodsLine);
    layoutBlocks();
}

// Restacks everything from the date head down, so it can be called after any change. With a 20-pt
// date head and only a 5-row welfare block, that head starts at 30, its table runs from 58 to
// about 394.2, and the goods head ends at about 432.2, the same sum heightForHeader() gives.
void ArticleView::layoutBlocks() {
    double width = appFrame().width();
    double top = m_dateView->frame().maxY();
    // A block needs both head and body to take up room; otherwise top stays put and the next block
    // moves up. Bodies keep their x, width and height, so those must be right when they are built.
    auto place = [&](const std::shared_ptr<ArticleTopHeadView>& head, const std::shared_ptr<View>& body) {
        if (!head || !body) {
            return;
        }
        head->setFrame({0, top + Gap, width, ArticleTopHeadView::Height});
        Rect frame = body->frame();
        body->setFrame({frame.x(), head->frame().maxY(), frame.width(), frame.height()});
        top = body->frame().maxY();
    };
    place(m_fuliHeadView, m_tableView);
    place(m_groupHeadView, m_groupView);
    place(m_hotHeadView, m_hotView);
    place(m_searchHeadView, m_searchView);
    if (m_goodsHeadView) {
        m_goodsHeadView->setFrame({0, top + Gap, width, ArticleTopHeadView::Height});
        top = m_goodsHeadView->frame().maxY();
    }
    m_bottomHeight = top;
}

void ArticleView::postReload() {
    kit::AppContext::current().notifications().post(ReloadNotification);
}

void ArticleView::hiddenViewWithFlag(int64_t flag) {
    // Pulling the list down makes the offset negative; it is treated as the top so the pop-up is
    // not pushed lower. The clamped value is kept in the member.
    m_origin_Y = std::max(0.0, m_origin_Y);
    double bottom = m_dateView->frame().maxY();
    std::vector<std::shared_ptr<View>> above;
    if (flag == HotGoods) {
        above = {m_tableView, m_groupView};
    } else if (flag == HotSearch) {
        above = {m_tableView, m_groupView, m_hotView};
    }
    // The last standing body above the block wins. If none stands, or the flag is FuLi, the date
    // head's bottom remains.
    for (const auto& body : above) {
        if (body) {
            bottom = body->frame().maxY();
        }
    }
    // Turns a position in the header into one on the screen by subtracting the scroll offset: a
    // bottom of 20 gives 149 unscrolled and 99 after scrolling 50 pt.
    auto popup = ArticleHiddenView::initWithFrame(Screen::current().bounds(), bottom + 129 - m_origin_Y);
    if (flag == HotGoods) {
        popup->setTitleString("不感兴趣，隐藏“24小时畅销” ？");
    } else if (flag == HotSearch) {
        popup->setTitleString("不感兴趣，隐藏“热搜宝贝” ？");
    } else {
        popup->setTitleString(ArticleHiddenView::DefaultTitle);
    }
    // The pop-up goes into the window, not into this view, so it may outlive the header; hence the
    // weak pointer.
    std::weak_ptr<ArticleView> weak = weakSelf<ArticleView>();
    popup->setHidden([weak, flag] {
        if (auto view = weak.lock()) {
            view->hiddenAction(flag);
        }
    });
    if (auto window = Window::keyWindow()) {
        window->addSubview(popup);
    }
}

void ArticleView::hiddenAction(int64_t flag) {
    const char* key = flag == FuLi        ? HiddenFuLiKey
                      : flag == HotGoods  ? HiddenHotGoodsKey
                      : flag == HotSearch ? HiddenHotSearchKey
                                          : nullptr;
    // An unknown flag leaves before any setting is written.
    if (!key) {
        return;
    }
    // Stored before the removal, because the removal ends in postReload() and heightForHeader()
    // then decides by this setting.
    auto& settings = kit::AppContext::current().settings();
    settings.setBool(key, true);
    settings.synchronize();
    if (flag == FuLi) {
        removeFuLiView();
    } else if (flag == HotGoods) {
        removeHotView();
    } else {
        removeSearchView(HideSeconds);
    }
}

// Unlike the other two removals, the animation itself is empty and the block goes in its
// completion. The reload is posted first and the remaining blocks then slide up in a second
// animation.
void ArticleView::removeFuLiView() {
    if (!m_tableView) {
        return;
    }
    auto self = sharedSelf<ArticleView>();
    View::animate(
        HideSeconds, [] {},
        [weak = std::weak_ptr<ArticleView>(self)](bool) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            // Tested again here because a second call made before the completion runs passes the
            // guard above as well.
            if (self->m_fuliHeadView) {
                self->m_fuliHeadView->removeFromSuperview();
                self->m_fuliHeadView.reset();
            }
            if (self->m_tableView) {
                Rect frame = self->m_tableView->frame();
                self->m_tableView->setFrame({frame.x(), frame.y(), frame.width(), 0});
                self->m_tableView->removeFromSuperview();
                self->m_tableView.reset();
            }
            self->postReload();
            View::animate(HideSeconds, [self] { self->layoutBlocks(); });
        });
}

void ArticleView::removeHotView() {
    if (!m_hotView) {
        return;
    }
    auto self = sharedSelf<ArticleView>();
    View::animate(
        HideSeconds,
        [self] {
            // The head needs no test of its own: buildHotView() makes it together with the body,
            // and both are reset together.
            self->m_hotHeadView->removeFromSuperview();
            self->m_hotView->removeFromSuperview();
            self->m_hotHeadView.reset();
            self->m_hotView.reset();
        },
        [weak = std::weak_ptr<ArticleView>(self)](bool) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            // Runs after the pointers are reset, so the hot block is skipped and the search block
            // moves up before the list asks for the new height.
            self->layoutBlocks();
            self->postReload();
        });
}

void ArticleView::removeSearchView(double seconds) {
    if (!m_searchView) {
        return;
    }
    auto self = sharedSelf<ArticleView>();
    View::animate(
        seconds,
        [self] {
            self->m_searchHeadView->removeFromSuperview();
            self->m_searchView->removeFromSuperview();
            self->m_searchHeadView.reset();
            self->m_searchView.reset();
        },
        [weak = std::weak_ptr<ArticleView>(self)](bool) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            self->layoutBlocks();
            self->postReload();
        });
}

// The build method returns early when the block stands or lacks data, so layout and reload are
// repeated here to happen in either case.
void ArticleView::showFuLiView() {
    buildFuLiView();
    layoutBlocks();
    postReload();
}

void ArticleView::showHotView() {
    buildHotView();
    layoutBlocks();
    postReload();
}

void ArticleView::showSearchView() {
    buildSearchView();
    layoutBlocks();
    postReload();
}

// The object names the switch that changed, not its new state; that is read from the settings, so
// the sender must store the setting before posting.
void ArticleView::reloadView(const kit::Notification& notification) {
    const auto* object = notification.objectAs<std::string>();
    if (!object) {
        return;
    }
    if (*object == "mineView_fuli") {
        hiddenSetting(HiddenFuLiKey) ? removeFuLiView() : showFuLiView();
    } else if (*object == "mineView_hot") {
        hiddenSetting(HiddenHotGoodsKey) ? removeHotView() : showHotView();
    } else if (*object == "mineView_search") {
        hiddenSetting(HiddenHotSearchKey) ? removeSearchView(HideSeconds) : showSearchView();
    } else if (*object == "mineView_records" && m_searchView) {
        // The body's height depends on whether there are recent searches, so the block is taken
        // down and built anew with a fresh history. The hide setting stays untouched.
        auto self = sharedSelf<ArticleView>();
        View::animate(
            RecordsRebuildSeconds,
            [self] {
                self->m_searchHeadView->removeFromSuperview();
                self->m_searchView->removeFromSuperview();
                self->m_searchHeadView.reset();
                self->m_searchView.reset();
            },
            [weak = std::weak_ptr<ArticleView>(self)](bool) {
                if (auto self = weak.lock()) {
                    self->showSearchView();
                }
            });
    }
}

// Colours only what stands at the moment, so it has to run again after a block is built.
void ArticleView::initColorWithStatus(bool night) {
    if (!night) {
        setBackgroundColor(Color::clear());
    }
    m_dateView->setBackgroundColor(night ? Color::grey(76) : Color::white());
    for (const auto& head : {m_fuliHeadView, m_groupHeadView, m_goodsHeadView}) {
        if (head) {
            head->setBackgroundColor(night ? Color::grey(43) : Color::white());
        }
    }
    if (m_tableView) {
        m_tableView->setBackgroundColor(night ? Color::grey(32) : Color::clear());
    }
    if (m_goodsLine) {
        m_goodsLine->setBackgroundColor(night ? Color::grey(63) : Color::grey(224));
    }
}

int ArticleView::numberOfRows(TableView&, int) {
    return int(welfareRows(m_fuliArray.size()));
}

std::shared_ptr<TableViewCell> ArticleView::cellForRow(TableView& tableView, const IndexPath& indexPath) {
    auto row = std::dynamic_pointer_cast<ArticleViewCell>(tableView.dequeueReusableCell("reuse"));
    if (!row) {
        row = std::make_shared<ArticleViewCell>(TableViewCellStyle::Default, "reuse");
    }
    // Needs no bounds test as long as the table asks only for rows below numberOfRows(), which
    // never exceeds the array's size.
    row->setArticle(m_fuliArray[size_t(indexPath.row)]);
    return row;
}

// Must be the same constant as in welfareBodyHeight(), or the fixed table frame would cut rows off
// or leave a gap.
double ArticleView::heightForRow(TableView&, const IndexPath&) {
    return WelfareRowHeight;
}

void ArticleView::didSelectRow(TableView&, const IndexPath& indexPath) {
    if (size_t(indexPath.row) < m_fuliArray.size()) {
        openArticle(m_fuliArray[size_t(indexPath.row)]);
    }
}
