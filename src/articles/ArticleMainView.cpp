/*
 * Loads the channel list, then builds a name strip and one article page per channel, side by side
 * in a scroll view. Strip taps and swipes both end in a new current index, after which that page
 * asks for its articles if it has not done so yet. The channel, page and asked lists run in
 * parallel, so one index serves all three. Failures lead to a retry button whose tap starts the
 * same request again; a successful reply builds the pages.
 */
#include "ArticleMainView.h"

#include "ArticlePages.h"
#include "DiscoverView.h"

#include "AppConfig.h"
#include "MMHTTPRequest.h"
#include "net/state/MMNetworkNotifcator.h"
#include "net/state/MMUserInfoManager.h"
#include "store/TagModel.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/UIButton_Utils.h"
#include "widgets/Utils.h"

#include "kit/ui/Screen.h"

#include <nlohmann/json.hpp>

#include <cmath>

using namespace kit::ui;

std::shared_ptr<ArticleMainView> ArticleMainView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<ArticleMainView>(frame);
    // The views are added after construction because the delegates and callbacks need a shared
    // pointer to this view, which does not exist while the constructor runs.
    view->addViews();
    return view;
}

ArticleMainView::ArticleMainView(const Rect& frame) : View(frame) {}

ArticleMainView::~ArticleMainView() {
    removeIndicator();
}

void ArticleMainView::addViews() {
    setBackgroundColor(Color::clear());
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    auto self = sharedSelf<ArticleMainView>();

    double stripWidth = Screen::current().applicationFrame().width();
    m_topScrollView = TopScrollView::initWithFrame({0, 0, stripWidth, TopScrollView::StripHeight});
    m_topScrollView->setMyDelegate(std::static_pointer_cast<TopScrollDelegate>(self));
    m_topScrollView->setBackgroundColor(Color::clear());
    addSubview(m_topScrollView);

    double top = m_topScrollView->frame().maxY();
    // The pages take the height left under the strip: a strip ending at 40 in a view 480 high
    // leaves 440.
    m_scrollView = TabStripScrolling::pagesWithFrame({0, top, bounds().width(), bounds().height() - top});
    m_scrollView->setDelegate(std::static_pointer_cast<ScrollViewDelegate>(self));
    insertSubviewBelow(m_scrollView, m_topScrollView);

    getArticleChannelList();
    m_indicatorView = MMIndicatorView::initWithFrame(bounds());
    addSubview(m_indicatorView);
    m_indicatorView->show();
}

void ArticleMainView::getArticleChannelList() {
    // Read anew at each request, so asking again after a dropped reply uses the membership of the
    // user present then.
    bool weiShang = MMUserInfoManager::sharedPaser()->userIsWeiShang();
    auto form = MMHTTPRequest::pathForm({{"is_ws", weiShang ? "1" : "2"}});
    // A reply that arrives after the view is gone is ignored.
    auto weak = weakSelf<ArticleMainView>();
    m_channelRequest.start(
        MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + ChannelListPath, form, {}),
        [weak](const MMReplyEnvelope& reply) {
            if (auto view = weak.lock()) {
                view->handleChannelList(reply);
            }
        });
}

void ArticleMainView::handleChannelList(const MMReplyEnvelope& reply) {
    // The list asked for a user who has left since: the channels of the user there now are asked
    // for, under the same loading view, and nothing failed.
    if (reply.wasDropped) {
        getArticleChannelList();
        return;
    }
    if (reply.outcome == MMReplyOutcome::TransportFailure) {
        // Without a data network the loading view stays until the user comes back later.
        if (!MMNetworkNotifcator::sharedNotifcator()->showNotNetLabel()) {
            showNetView();
        }
        return;
    }
    m_array.clear();
    // A reply that is not the channel list (unreadable, refused, or no list in "data") leaves the
    // page blank: the user is told and may ask again.
    if (!reply.succeeded() || !reply.data().is_array()) {
        showNetView();
        return;
    }
    for (const auto& entry : reply.data()) {
        // Counts the channels kept, not the entries read, so skipped entries do not use up the
        // limit.
        if (m_array.size() == MaxChannels) {
            break;
        }
        if (!entry.is_object()) {
            continue;
        }
        auto channel = TagModel::initTag();
        channel->tag_id = kit::readInteger(entry, "channel_id");
        channel->tagName = kit::readText(entry, "channel_name");
        m_array.push_back(std::move(channel));
    }
    Size page = m_scrollView->bounds().size;
    // Three channels on pages 320 wide give a content width of 960.
    m_scrollView->setContentSize({double(m_array.size()) * page.width, page.height});
    // Reads `m_array`, so it has to follow the loop above. The pages are appended without clearing
    // older ones, which holds because the failure paths return before this point and the retry
    // button appears only on those paths.
    addArticleView();
    m_topScrollView->setTagsArray(m_array);
    m_topScrollView->initWithNameButtons();
    // Selects the first name, matching the initial `m_curIndex` of 0.
    m_topScrollView->resetWithNewSelID(0, false);
    removeIndicator();
}

void ArticleMainView::addArticleView() {
    Size page = m_scrollView->bounds().size;
    for (size_t i = 0; i < m_array.size(); ++i) {
        auto list = DiscoverView::initWithFrame({double(i) * page.width, 0, page.width, page.height});
        list->setChannel_id(m_array[i]->tag_id);
        // Indexes 0 to 5 ask now; index 6 and later wait for `reloadListViews`.
        bool askNow = i < PagesAskedAtOnce;
        if (askNow) {
            list->reloadTableList();
        }
        m_scrollView->addSubview(list);
        m_pages.push_back(std::move(list));
        m_pageAsked.push_back(askNow);
    }
}

void ArticleMainView::reloadListViews() {
    // The range check also covers an empty channel list, where index 0 has no page.
    if (m_curIndex < 0 || size_t(m_curIndex) >= m_pages.size() || m_pageAsked[size_t(m_curIndex)]) {
        return;
    }
    // Marked at the time of asking, not of the answer, so coming back to a page does not send its
    // first request twice.
    m_pageAsked[size_t(m_curIndex)] = true;
    m_pages[size_t(m_curIndex)]->reloadTableList();
}

void ArticleMainView::showNetView() {
    Utils::shareUtils()->showTipBarViewWithTip(ArticlePages::NetworkTip, ArticlePages::TipY);
    removeIndicator();
    // The tip is shown at each failure, but a button already in place is kept rather than covered
    // by a second one.
    if (m_retryButton) {
        return;
    }
    m_retryButton = std::make_shared<Button>(ButtonType::Custom, m_scrollView->frame());
    m_retryButton->setTitle(RetryTitle);
    m_retryButton->setTitleColor(Color::fromRGB(116, 116, 116));
    m_retryButton->titleLabel()->setFont(Font::system(14));
    m_retryButton->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // The view owns the button and the button its handler, hence the weak pointer.
    auto weak = weakSelf<ArticleMainView>();
    UIButton_Utils::addTarget(*m_retryButton, [weak](Control&) {
        auto view = weak.lock();
        if (!view) {
            return;
        }
        view->m_retryButton->removeFromSuperview();
        view->m_retryButton.reset();
        // The earlier loading view was dropped when the failure was shown, so a new one is made
        // for this attempt.
        view->m_indicatorView = MMIndicatorView::initWithFrame(view->bounds());
        view->addSubview(view->m_indicatorView);
        view->m_indicatorView->show();
        view->getArticleChannelList();
    });
    addSubview(m_retryButton);
}

void ArticleMainView::removeIndicator() {
    if (m_indicatorView) {
        m_indicatorView->removeFromSuperview();
        m_indicatorView.reset();
    }
}

void ArticleMainView::didSelectNameButtonIndex(int64_t index) {
    // Set before the animation starts, so its completion loads the page chosen last, even if
    // another name was tapped meanwhile.
    m_curIndex = index;
    m_topScrollView->resetWithNewSelID(index, true);
    auto weak = weakSelf<ArticleMainView>();
    // Index 2 on pages 320 wide scrolls to x 640.
    double x = m_scrollView->bounds().width() * double(index);
    animate(
        SwitchDuration,
        [weak, x] {
            if (auto view = weak.lock()) {
                view->m_scrollView->setContentOffset({x, 0});
            }
        },
        [weak](bool) {
            if (auto view = weak.lock()) {
                view->reloadListViews();
            }
        });
}

void ArticleMainView::scrollViewWillBeginDragging(ScrollView&) {
    Utils::shareUtils()->hideTipeAnimated(true);
}

void ArticleMainView::scrollViewDidEndDecelerating(ScrollView& scrollView) {
    double width = scrollView.bounds().width();
    // Guards the division below before the pages have a width.
    if (width <= 0) {
        return;
    }
    // At a width of 320, an offset of 640 gives page 2, and a slight pull past the left edge, such
    // as -50, truncates to 0.
    auto index = int64_t(std::trunc(scrollView.contentOffset().x / width));
    // Settling back on the same page changes nothing, so neither the strip nor the list is
    // touched.
    if (index != m_curIndex) {
        m_curIndex = index;
        m_topScrollView->resetWithNewSelID(index, true);
        reloadListViews();
    }
}
