/*
 * Lays the app's shared interface pieces over the window one after another and pictures each in
 * the state it is put in. Every piece is created, shown, pictured and then taken off or given time
 * on the clock, so that it does not stand in the next picture. A goods list stays in place through
 * the middle of the walk, as the ground for the refresh views, the tab strip, the upload box and
 * the photo sheet. The order therefore matters: later pieces rely on the list's frame being put
 * back.
 */
#include "WidgetWalk.h"

#include "GoodsListWalk.h"
#include "Host.h"
#include "WalkPictures.h"
#include "WalkSteps.h"

#include "DreloFooterView.h"
#include "DreloHeaderView.h"
#include "EditPhotoChooser.h"
#include "EditPhotoView.h"
#include "FirstView.h"
#include "HasNotNewGoodsView.h"
#include "HasNotView.h"
#include "MMCustomAlertView.h"
#include "MMIndicatorView.h"
#include "TopScrollView.h"
#include "UploadWaitView.h"
#include "Utils.h"
#include "goods/ListStyleSet.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Window.h"

#include <string>

using namespace kit::ui;

namespace headless {

namespace {

std::shared_ptr<TagModel> tab(const char* name, int64_t count) {
    auto tag = TagModel::initTag();
    tag->tagName = name;
    tag->effectCnt = count;
    return tag;
}

// Does nothing when a refresh begins, so no load starts and the refreshing state stays until the
// walk ends it itself.
class NoOwner : public DreloBaseViewDelegate {
public:
    void refreshViewBeginRefreshing(DreloBaseView&) override {}
};

} // namespace

std::vector<std::filesystem::path> walkWidgets(Host& host, const std::filesystem::path& folder) {
    // Pictures as the screen stands: the pieces are laid over the window, no screen settles them.
    WalkPictures pictures(host, folder);
    auto picture = [&](const std::string& name) {
        pictures.takeAsItIs(name);
    };
    auto window = host.window();
    if (!stepDone(host, window != nullptr, "widgets: the app has no window")) {
        return pictures.written();
    }

    Utils::shareUtils()->showTipBarViewWithTip("哎呀，网络不给力，稍后试试吧", 64);
    // Half a second in, the bar is pictured; the two seconds after the picture run its time on
    // before the next piece.
    host.advance(0.5);
    picture("10-tip-bar");
    host.advance(2);

    Utils::showCusRe("复制成功");
    host.advance(0.4);
    picture("11-toast");
    host.advance(2);

    auto alert = MMCustomAlertView::initWithTitle(
        "发现新版本", std::string("新版本修复了若干问题，提醒更及时，快去升级吧！"), "以后再说", "立即升级",
        "exc_not.png", {0, 0}, MMCustomAlertView::Cancel::Close);
    alert->showCloseBtn();
    alert->show();
    picture("12-alert");
    // Taken off directly, without tapping a button, so no choice in the alert is made.
    alert->removeViewFromSuperview();

    const Rect content = contentArea(*window);
    auto loading = MMIndicatorView::initWithFrame(content);
    window->addSubview(loading);
    loading->show();
    picture("13-loading");
    loading->stopAnimating();

    auto empty = HasNotView::initWithFrame(content);
    window->addSubview(empty);
    picture("14-empty-list");
    empty->removeFromSuperview();

    // Held here until the walk returns, so the delegate outlives both refresh views that are given
    // it.
    auto owner = std::make_shared<NoOwner>();
    auto goodsList = makeGoodsList(fetchWalkGoods(host), ListStyleSet::Small, content);
    auto list = goodsList.view;
    window->addSubview(list);
    auto header = DreloHeaderView::initWithScrollView(list);
    header->setDelegate(owner);
    auto footer = DreloFooterView::initWithScrollView(list);
    footer->setDelegate(owner);
    // A finger pulls the list down past the threshold and holds it there.
    Point finger{160, 150};
    window->touchDown(finger);
    // 70 moves of 3 points take the finger from y 150 to y 360, a pull of 210 points, with the
    // clock stepped before each move as in a real drag.
    for (int i = 0; i < 70; ++i) {
        host.advance(Host::TouchStepSeconds);
        finger.y += 3;
        window->touchMove(finger);
    }
    picture("15-pull-armed");
    host.advance(0.3);
    // The picture above needs the finger still down; letting go is what turns the armed pull into
    // a refresh.
    window->touchUp(finger);
    host.advance(0.3);
    picture("16-refreshing");
    // The header's refresh ends before the footer's begins, so the two are not pictured together.
    header->endRefreshing();
    host.advance(0.3);
    // Started by a call, with no drag at the list's end.
    footer->beginRefreshing();
    host.advance(0.3);
    picture("17-loading-more");
    footer->setState(DreloBaseView::StateLoaded);
    // Both are released while the list still exists, as it goes on to serve the pictures below
    // without them.
    header->free();
    footer->free();

    auto strip = TopScrollView::initWithFrame({0, content.minY(), content.width(), TopScrollView::StripHeight});
    strip->setTagsArray({tab("推荐", 0), tab("女装", 128), tab("数码家电", 36), tab("美食", 12), tab("运动户外", 5),
                         tab("母婴", 3), tab("家居", 0)});
    strip->initWithNameButtons();
    // Starts on the first tab without animation, so that the tap on the second button below makes
    // a visible change.
    strip->resetWithNewSelID(0, false);
    // The list gives up the strip's height at its top and keeps its lower edge: it now starts
    // where the strip ends and still reaches content.maxY().
    list->setFrame({0, strip->frame().maxY(), content.width(), content.maxY() - strip->frame().maxY()});
    list->setContentOffset({0, 0});
    window->addSubview(strip);
    host.tap(strip->btnArray()[1]);
    host.advance(0.5);
    picture("18-tab-strip");
    strip->removeFromSuperview();
    // Back to the full area, since the next pieces are pictured over the list without the strip.
    list->setFrame(content);

    auto box = UploadWaitView::init();
    box->setCenter({window->bounds().midX(), window->bounds().midY()});
    box->setUpState(1);
    window->addSubview(box);
    picture("19-upload-done");
    box->removeFromSuperview();

    // The top edge lies one sheet height above the bottom of the content area, so the sheet ends
    // exactly there.
    auto sheet = EditPhotoView::initWithFrame(
        {0, content.maxY() - EditPhotoChooser::SheetHeight, content.width(), EditPhotoChooser::SheetHeight});
    window->addSubview(sheet);
    picture("20-photo-chooser");
    sheet->removeFromSuperview();
    list->removeFromSuperview();

    // The home page fetches the day's sale slots after "GetData"; the tip bar then announces the
    // next one at the clock's time, as the sale-slot feed shows it.
    auto home = FirstView::initWithFrame(content);
    // Posted after the home view is made, because a notification reaches only those already
    // listening.
    kit::AppContext::current().notifications().post("GetData");
    // Passes the delay before the request; a wait begun sooner could find no request running and
    // end at once.
    host.advance(FirstView::NoticeRequestDelay);
    host.waitFor([&] { return !home->isRequestingNotice(); });
    Utils::shareUtils()->showTipBarViewWithTip(Utils::shareUtils()->tipBarView()->teaserTitle(0), 64);
    host.advance(0.5);
    picture("21-next-sale-slot");
    host.advance(2);
    return pictures.written();
}

} // namespace headless
