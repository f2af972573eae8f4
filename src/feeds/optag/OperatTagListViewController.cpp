/*
 * Runs the screen from one request: the reply's child tags fill m_tagsArray, createUI then builds
 * the grid and pager, and reloadLists builds the pages, in that order because each step uses the
 * one before. Afterwards m_curIndex says which tab is current; taps on the grid and swipes on the
 * pager both change it. Scroll notifications from the pages slide the grid, and each slide lays
 * out the pager and its pages again.
 */
#include "OperatTagListViewController.h"

#include "OperatTagListView.h"
#include "TagTopHeadView.h"

#include "feeds/SiftFeedListViewController.h"
#include "feeds/footprints/SiftDefListView.h"
#include "feeds/query/GoodsFeedQuery.h"
#include "feeds/sift/SiftView.h"
#include "goods/ListStyleSet.h"
#include "goods/NavUniPush.h"
#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "net/state/StatUtils.h"
#include "store/FootprintsModel.h"
#include "store/GoodsModel.h"
#include "store/TagModel.h"
#include "store/UserBrowseCache.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/UrlCache.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

constexpr const char* AllName = "全部";

// The key is there with a value other than JSON null.
bool isPresent(const kit::Value* value) {
    return value && !value->is_null();
}

// A child tag of the reply; nothing for an entry without an id or a name. The "all" child (45)
// stands for the parent tag itself.
std::shared_ptr<TagModel> childTagOf(const kit::Value& entry, int64_t parentId) {
    if (!entry.is_object()) {
        return nullptr;
    }
    const kit::Value* id = kit::member(entry, "tag_id");
    const kit::Value* name = kit::member(entry, "tag_name");
    if (!isPresent(id) || !isPresent(name)) {
        return nullptr;
    }
    auto tag = TagModel::initTag();
    // An id that is present but cannot be read as an integer becomes 0, and the entry is still
    // kept.
    tag->tag_id = kit::integerOf(*id).value_or(0);
    if (tag->tag_id == SiftDefListView::AllTagId) {
        tag->tag_id = parentId;
    }
    tag->tagName = kit::textOf(*name).value_or("");
    // Any name containing the word is cut down to exactly that word, for instance "全部商品" to "全部".
    // OperatTagListView::fillCell tests for equality, so the new marks depend on this.
    if (tag->tagName.find(AllName) != std::string::npos) {
        tag->tagName = AllName;
    }
    // The model's own value is passed as the fallback, so a field missing from the reply keeps its
    // default.
    tag->followed_num = kit::readInteger(entry, "followed_num", tag->followed_num);
    tag->effectCnt = kit::readInteger(entry, "valid_num", tag->effectCnt);
    tag->tagDesc = kit::readText(entry, "tag_desc", tag->tagDesc);
    const kit::Value* cellTemplate = kit::member(entry, "template");
    const kit::Value* tempTemplate = kit::member(entry, "temp_template");
    // The text form wins when both keys are present; the numeric one is read only without it, and
    // with neither the model's default stays.
    if (isPresent(cellTemplate)) {
        tag->cellTemplate = GoodsModel::mostSuitableTemplateFromString(kit::textOf(*cellTemplate));
    } else if (isPresent(tempTemplate)) {
        tag->cellTemplate = kit::integerOf(*tempTemplate).value_or(tag->cellTemplate);
    }
    tag->tagType = kit::readInteger(entry, "tag_type", tag->tagType);
    return tag;
}

} // namespace

OperatTagListViewController::~OperatTagListViewController() {
    if (m_request) {
        // The delegate is removed before the cancel so that no callback can reach a screen that is
        // being destroyed.
        m_request->setDelegate({});
        m_request->cancelRequest();
    }
}

void OperatTagListViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    // The observer holds the screen weakly, so being registered does not keep it alive.
    std::weak_ptr<OperatTagListViewController> weak = weakSelf<OperatTagListViewController>();
    m_scrollObserver = kit::AppContext::current().notifications().addObserver(
        OperatTagListView::ScrollNotification, [weak](const kit::Notification& notification) {
            if (auto screen = weak.lock()) {
                screen->headViewNotification(notification);
            }
        });
    // The title, the browse cache and the request below use the footprint without a check, so an
    // empty one stands in when none was set.
    if (!m_fpModel) {
        m_fpModel = FootprintsModel::initFootprintsModel();
    }
    setTitle(m_fpModel->fpName);
    buildStyleButton();
    m_subViewArray.clear();
    m_tagsArray.clear();
    buildSift();
    UserBrowseCache::shareUserBrowseCache()->addFootprints(m_fpModel);
    getTagListByType();
    buildIndicator();
}

void OperatTagListViewController::buildStyleButton() {
    m_rightBtn = Button::make(ButtonType::Custom, {view()->bounds().width() - 80, 0, 44, 44});
    m_rightBtn->setImage(ListStyleSet::styleBtnImageWithCellStyle(ListStyleSet::currentStyle()), ControlState::Normal);
    m_rightBtn->setTitleColor(Color::white(), ControlState::Normal);
    std::weak_ptr<OperatTagListViewController> weak = weakSelf<OperatTagListViewController>();
    m_rightBtn->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto screen = weak.lock()) {
            screen->rightButtonClicked();
        }
    });
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(m_rightBtn));
}

void OperatTagListViewController::buildIndicator() {
    // Added as the last step of viewDidLoad, it covers the views built there and stays until one
    // of the two request callbacks takes it down.
    m_indicator = MMIndicatorView::initWithFrame(view()->bounds());
    view()->addSubview(m_indicator);
    m_indicator->show();
}

void OperatTagListViewController::getTagListByType() {
    // Both callbacks reset m_request, so this holds off a second call only while the first request
    // is running.
    if (m_request) {
        return;
    }
    GoodsFeedSort sort = SiftDefListView::pageSort(m_sorType);
    auto text = [](int64_t number) {
        return std::to_string(number);
    };
    // The same pairs are used for the path form and for the body, so a field added here reaches
    // both. Of the reply, handleChildTags reads only the child tags; the pages ask for their own
    // goods.
    MMHTTPRequest::Pairs pairs{
        {"tag_id", text(m_fpModel->fpID)},   {"status", "1"},   {"sort_type", text(sort.sortType)},
        {"sort_rule", text(sort.sortRule)},  {"page", "1"},     {"limit", text(GoodsFeedQuery::PageLimit)},
        {"shops", Utils::configParameter()}, {"is_total", "1"},
    };
    m_request =
        MMHTTPRequest::postWithBaseURLString(AppConfig::shared()->apiRoot() + GoodsFeedQuery::GoodsPath,
                                             MMHTTPRequest::pathForm(pairs), sharedSelf<OperatTagListViewController>());
    m_request->setHTTPBody(MMHTTPRequest::formBody(pairs));
    m_request->startRequest();
}

void OperatTagListViewController::requestDidFinishLoading(MMHTTPRequest& request) {
    // A callback from a request other than the current one is ignored.
    if (&request != m_request.get()) {
        return;
    }
    m_request->setDelegate({});
    m_request.reset();
    // A reply that cannot be parsed becomes a null value, which handleChildTags treats like a
    // reply without child tags, so the parent tag's page is still shown.
    handleChildTags(Utils::jsonFromData(request.responseData()).value_or(kit::Value()));
    createUI();
    reloadLists();
    removeIndicator();
}

void OperatTagListViewController::requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError&) {
    if (&request != m_request.get()) {
        return;
    }
    m_request->setDelegate({});
    m_request.reset();
    // On failure no grid, pager or page is built; the user sees only the tip.
    Utils::shareUtils()->showTipBarViewWithTip(WeakNetworkTip, TipOriginY);
    removeIndicator();
}

void OperatTagListViewController::handleChildTags(const kit::Value& reply) {
    m_tagsArray.clear();
    const kit::Value* children = reply.is_object() ? kit::member(reply, "child_tags") : nullptr;
    if (children && children->is_array()) {
        m_isAll = false;
        for (const kit::Value& entry : *children) {
            if (auto tag = childTagOf(entry, m_fpModel->fpID)) {
                m_tagsArray.push_back(std::move(tag));
            }
        }
    }
    // Also reached when the list is empty or when childTagOf dropped each of its entries. Two
    // nameless children, for example, leave the parent as the single tag, with m_isAll set, so
    // reloadLists can count on at least one tag.
    if (m_tagsArray.empty()) {
        // No child tags: the parent tag alone.
        auto tag = TagModel::initTag();
        tag->tag_id = m_fpModel->fpID;
        tag->tagName = m_fpModel->fpName;
        m_tagsArray.push_back(tag);
        m_isAll = true;
    }
}

void OperatTagListViewController::createUI() {
    Rect bounds = view()->bounds();
    bool withGrid = m_tagsArray.size() >= GridMinimumTags;
    // The grid is built once and kept by later calls, while the pager below is made anew each
    // time.
    if (withGrid && !m_tagHeadView) {
        m_tagHeadView =
            TagTopHeadView::initWithFrame({0, 0, bounds.width(), TagTopHeadView::heightForTags(m_tagsArray.size())});
        m_tagHeadView->setMyDelegate(std::weak_ptr<TopTapClickDelegate>(sharedSelf<OperatTagListViewController>()));
        m_tagHeadView->setTagsArray(m_tagsArray);
        view()->addSubview(m_tagHeadView);
    }
    if (m_tagHeadView) {
        // Colours the first button, which has to wait until setTagsArray has made the buttons.
        m_tagHeadView->resetWithNewSelID(0, false);
    }
    // The pager starts at the grid's bottom edge, or at 0 when there is no grid.
    double top = withGrid && m_tagHeadView ? m_tagHeadView->frame().maxY() : 0;
    m_scrollView =
        makeTabPager({0, top, bounds.width(), bounds.height() - top}, sharedSelf<OperatTagListViewController>());
    m_scrollView->setScrollsToTop(false);
    view()->addSubview(m_scrollView);
}

std::shared_ptr<OperatTagListView> OperatTagListViewController::makePage(const Rect& frame,
                                                                         const std::shared_ptr<TagModel>& tag) {
    auto page = OperatTagListView::initWithFrame(frame, tag);
    page->setAutoresizingMask(Autoresizing::FlexibleHeight);
    page->setAutoresizesSubviews(true);
    return page;
}

void OperatTagListViewController::reloadLists() {
    if (m_tagsArray.empty()) {
        return;
    }
    // The parent view holds the pages too, so clearing the array alone would leave the old ones on
    // screen.
    for (const auto& page : m_subViewArray) {
        page->removeFromSuperview();
    }
    m_subViewArray.clear();
    if (m_isAll) {
        auto page = makePage(view()->bounds(), m_tagsArray.front());
        page->setTagModel(m_tagsArray.front());
        page->setEntrance(m_fpModel->fpName);
        page->setIndex(0);
        m_subViewArray.push_back(page);
        // The single page is not put inside the pager: it lies above it and fills the whole view.
        view()->insertSubviewAbove(page, m_scrollView);
        page->tableViewReloadDataForce(false);
    } else {
        m_curIndex = 0;
        Rect pager = m_scrollView->bounds();
        for (size_t i = 0; i < m_tagsArray.size(); ++i) {
            // Pages sit side by side: on a pager 320 wide the third one starts at x 640.
            auto page = makePage({double(i) * pager.width(), pager.y(), pager.width(), pager.height()}, m_tagsArray[i]);
            // The controller and the new count are set before the first reload because pagePairs
            // and fillCell read them.
            if (m_entrance == HomeEntrance) {
                page->setEntranceController(OperatTagListView::HomeController);
            }
            page->setNew_count(m_newCount);
            page->setTagModel(m_tagsArray[i]);
            page->setEntrance(m_fpModel->fpName);
            m_scrollView->addSubview(page);
            m_subViewArray.push_back(page);
            page->setIndex(int64_t(i));
            // Only the first page is reloaded here. The others wait for their tab to be chosen,
            // when didSelectTagButtonIndex or scrollViewDidEndDecelerating calls reloadListViews.
            if (i == 0) {
                page->tableViewReloadDataForce(false);
            }
        }
        // With two tags only the first can be reached.
        double pages = m_tagsArray.size() >= GridMinimumTags ? double(m_tagsArray.size()) : 1;
        // Four tags on a pager 320 wide make the content 1280 wide.
        m_scrollView->setContentSize({pager.width() * pages, pager.height()});
    }
    reloadTimer();
    // The sort button was added in viewDidLoad, before the pager and pages, and would otherwise
    // lie beneath them.
    view()->bringSubviewToFront(m_sift.siftBtn());
}

std::shared_ptr<OperatTagListView> OperatTagListViewController::currentPage() const {
    // Gives null while there are no pages or when the index is out of range, so callers must
    // check.
    return m_curIndex >= 0 && m_curIndex < int64_t(m_subViewArray.size()) ? m_subViewArray[size_t(m_curIndex)]
                                                                          : nullptr;
}

std::shared_ptr<SiftDefListView> OperatTagListViewController::shownPage() const {
    return currentPage();
}

void OperatTagListViewController::didSelectTagButtonIndex(int64_t index) {
    Utils::shareUtils()->hideTipeAnimated(true);
    // The index changes before the slide starts, so currentPage already answers with the new tab;
    // the reload waits until the slide has ended.
    m_curIndex = index;
    reloadTimer();
    std::weak_ptr<OperatTagListViewController> weak = weakSelf<OperatTagListViewController>();
    double width = m_scrollView->bounds().width();
    std::weak_ptr<ScrollView> pager = m_scrollView;
    View::animate(
        PageSlideSeconds,
        [pager, index, width] {
            if (auto scroll = pager.lock()) {
                scroll->setContentOffset({double(index) * width, 0});
            }
        },
        [weak](bool) {
            if (auto screen = weak.lock()) {
                screen->reloadListViews();
            }
        });
}

void OperatTagListViewController::scrollViewWillBeginDragging(ScrollView&) {
    Utils::shareUtils()->hideTipeAnimated(true);
}

void OperatTagListViewController::scrollViewDidEndDecelerating(ScrollView& scrollView) {
    double width = scrollView.bounds().width();
    // Guards the division below; a pager without width has no page to work out.
    if (width <= 0) {
        return;
    }
    // The cast drops the fraction: an offset of 640 on a width of 320 gives 2, and so does 700.
    auto index = int64_t(scrollView.contentOffset().x / width);
    if (m_tagHeadView) {
        // This only recolours the buttons and does not call back into didSelectTagButtonIndex, so
        // a swipe does not start a second slide.
        m_tagHeadView->resetWithNewSelID(index, true);
    }
    // A swipe that falls back to the same page reloads nothing, yet the grid is shown again below
    // in either case.
    if (index != m_curIndex) {
        m_curIndex = index;
        reloadListViews();
    }
    showTagHeadView();
}

void OperatTagListViewController::headViewNotification(const kit::Notification& notification) {
    // The pages wrap the direction in a std::string before posting, and the type asked for here
    // has to match that.
    const auto* direction = notification.objectAs<std::string>();
    if (direction && *direction == OperatTagListView::ScrollDown) {
        hiddenTagHeadView();
    } else {
        showTagHeadView();
    }
}

void OperatTagListViewController::hiddenTagHeadView() {
    if (m_tagHeadView) {
        // Moving up by its own height puts the grid's bottom edge at 0, which gives the pager the
        // full height of the view.
        slideTagHeadView(-m_tagHeadView->frame().height());
    }
}

void OperatTagListViewController::showTagHeadView() {
    slideTagHeadView(0);
}

void OperatTagListViewController::slideTagHeadView(double gridY) {
    // Without a grid, as with fewer than three tags, nothing moves and the page frames stay as
    // they are.
    if (!m_tagHeadView || !m_scrollView) {
        return;
    }
    std::weak_ptr<OperatTagListViewController> weak = weakSelf<OperatTagListViewController>();
    View::animate(GridSlideSeconds, 0, AnimationOptions{}, [weak, gridY] {
        auto screen = weak.lock();
        if (!screen) {
            return;
        }
        // The order matters: the pager's top is read from the grid after its move, and the pages
        // take their size from the resized pager. In a view 500 high with a grid of 88, the pager
        // is 412 high when the grid is shown and 500 when it is away.
        Rect grid = screen->m_tagHeadView->frame();
        screen->m_tagHeadView->setFrame({0, gridY, grid.width(), grid.height()});
        double top = screen->m_tagHeadView->frame().maxY();
        Rect bounds = screen->view()->bounds();
        screen->m_scrollView->setFrame({0, top, bounds.width(), bounds.height() - top});
        screen->resetListViewFrame();
    });
}

void OperatTagListViewController::resetListViewFrame() {
    Rect pager = m_scrollView->bounds();
    for (size_t i = 0; i < m_subViewArray.size(); ++i) {
        const auto& page = m_subViewArray[i];
        page->setFrame({double(i) * pager.width(), pager.y(), pager.width(), pager.height()});
        page->setAutoresizingMask(Autoresizing::FlexibleHeight);
        page->setAutoresizesSubviews(true);
        // Clearing the status lets a page's next step down post again, while a step up stays
        // silent until then.
        page->setStatus(false);
    }
}

void OperatTagListViewController::rightButtonClicked() {
    // Read before the post, so a listener that changes the stored style cannot shift which style
    // comes next.
    int64_t style = ListStyleSet::currentStyle();
    kit::AppContext::current().notifications().post(SetUserConfigNotification);
    animateListStyle(ListStyleSet::nextStyleFromStyle(style));
}

void OperatTagListViewController::toRefreshShowStyleAnimation(bool animated) {
    // Pages out of sight are included, so a later tab change does not show the old style.
    for (const auto& page : m_subViewArray) {
        page->toRefreshShowStyleAnimation(animated);
    }
}

void OperatTagListViewController::showListStyleButton(int64_t style) {
    m_rightBtn->setImage(ListStyleSet::styleBtnImageWithCellStyle(style), ControlState::Normal);
}

void OperatTagListViewController::sortingGoodsList(int64_t sortValue) {
    // The pages here keep their order; the chosen one goes to the feed being pushed. In this class
    // only getTagListByType uses the stored value for a request.
    m_sorType = sortValue;
    NavUniPush::push(sortedFeedOfShownTab(sortValue));
}

void OperatTagListViewController::sorTypeBlock(int64_t sortValue) {
    m_sorType = sortValue;
    auto feed = sortedFeedOfShownTab(sortValue);
    feed->setMoreRadioCat(true);
    NavUniPush::push(feed);
}
