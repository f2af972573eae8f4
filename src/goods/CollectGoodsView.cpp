/*
 * Fills an overlay with three rows for one goods item: watch it, mark it as not interesting, or
 * open related goods. An icon and its title lead to the same action. Watching is handed to the
 * owner's block, while a dislike goes through a reason chooser, a request, a local record and a
 * notification. The reasons come from the settings, where an earlier request stored them. Both
 * requests share one slot, and m_requestSecton tells which kind of reply is due.
 */
#include "CollectGoodsView.h"

#include "GoodsCell.h"
#include "NavUniPush.h"
#include "TagListViewController.h"

#include "BundlePicture.h"

#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "store/GoodsModel.h"
#include "store/MMDBManager.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

namespace {

constexpr double IconSide = 17;
constexpr const char* ReasonListPath = "Goods/getDislike/";
constexpr const char* AddDislikePath = "Goods/addDislike";

// The reason list is asked for by the first overlay that opens in a run of the app.
struct DislikeReasonGuard {
    // Kept in the app context rather than in an overlay, so that all overlays see the same flag.
    bool asked = false;
};

void postRemoveCollect() {
    kit::AppContext::current().notifications().post(GoodsCell::RemoveCollectNotification);
}

Color titleColor(bool night) {
    return night ? Color::fromRGB(157, 157, 157) : Color::fromRGB(85, 85, 85);
}

} // namespace

std::shared_ptr<CollectGoodsView> CollectGoodsView::make(const Rect& frame) {
    auto view = std::make_shared<CollectGoodsView>(frame);
    view->buildRows();
    return view;
}

void CollectGoodsView::buildRows() {
    double w = bounds().width();
    // Each row gets a third of the height. At height 120 a third is 40: the titles start at 9.5,
    // 44 and 85, the icons at 15, 50 and 82, the last being the second icon's bottom at 67 plus
    // 15.
    double a = bounds().height() / 3;
    m_bgImage = std::make_shared<ImageView>(Rect{0, 0, w, bounds().height()});
    m_bgImage->setImage(bundlePicture("collect_background.png"));
    m_bgImage->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(m_bgImage);

    m_likeImage = makeIcon({15, 15}, "ding_no.png");
    m_likeBtn = makeTitle({32, 9.5, w - 32, a - 10}, "添加盯 ", WatchTag);
    m_dislikeImage = makeIcon({15, a + 10}, "collection_dislike.png");
    m_dislikeBtn = makeTitle({32, a + 4, w - 32, a - 10}, "不感兴趣", DislikeTag);
    m_relevantImage = makeIcon({15, m_dislikeImage->frame().maxY() + 15}, "relevantRec.png");
    m_relevantRec = makeTitle({32, 2 * a + 5, w - 32, a - 20}, "相关推荐", RelatedTag);

    // The rows belong to the overlay alone, so their actions never outlive it.
    auto titleTapped = [this](Control& control) {
        btnClicked(static_cast<const Button&>(control));
    };
    m_likeBtn->addTarget(ControlEvent::TouchUpInside, titleTapped);
    m_dislikeBtn->addTarget(ControlEvent::TouchUpInside, titleTapped);
    m_relevantRec->addTarget(ControlEvent::TouchUpInside, [this](Control&) { relevantAction(); });
    wireRow(m_likeImage, [this] { collect(); });
    wireRow(m_dislikeImage, [this] { disCollect(); });
    wireRow(m_relevantImage, [this] { relevantAction(); });
    m_array = kit::AppContext::current().settings().arrayForKey(DislikeListSetting);
}

CollectGoodsView::~CollectGoodsView() {
    if (m_request) {
        m_request->cancelRequest();
    }
}

void CollectGoodsView::wireRow(const std::shared_ptr<ImageView>& icon, std::function<void()> action) {
    auto tap = std::make_shared<TapGestureRecognizer>([action = std::move(action)](GestureRecognizer& recognizer) {
        // Runs the action once per tap, when the gesture has ended, and not on its other states.
        if (recognizer.state() == GestureState::Ended) {
            action();
        }
    });
    icon->addGestureRecognizer(tap);
    m_iconTaps.push_back(tap);
}

std::shared_ptr<ImageView> CollectGoodsView::makeIcon(Point origin, const std::string& picture) {
    auto icon = std::make_shared<ImageView>(Rect{origin.x, origin.y, IconSide, IconSide});
    icon->setImage(bundlePicture(picture));
    icon->setUserInteractionEnabled(true);
    icon->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(icon);
    return icon;
}

std::shared_ptr<Button> CollectGoodsView::makeTitle(const Rect& frame, const std::string& title, int64_t tag) {
    auto button = Button::make(ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(titleColor(false));
    button->titleLabel()->setFont(Font::named("Arial", 13));
    button->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    button->setTag(tag);
    button->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(button);
    return button;
}

void CollectGoodsView::setGoods(std::shared_ptr<GoodsModel> goods) {
    // May be null: the watch row then shows the unwatched state.
    m_goods = std::move(goods);
    showWatchState();
}

void CollectGoodsView::showWatchState() {
    // Any status other than 0 counts as watched.
    bool watched = m_goods && m_goods->collection_status != 0;
    m_likeBtn->setTitle(watched ? "已添加盯 " : "添加盯 ");
    m_likeImage->setImage(bundlePicture(watched ? "ding_yes.png" : "ding_no.png"));
    // The red of a watched item is the same by day and night; only the unwatched colour follows
    // the mode.
    m_likeBtn->setTitleColor(watched ? Color::fromRGB(238, 88, 88) : titleColor(m_night));
}

void CollectGoodsView::setTitleColorForNight(bool night) {
    // Stored before showWatchState runs, which reads it to colour the watch title.
    m_night = night;
    m_dislikeBtn->setTitleColor(titleColor(night));
    m_relevantRec->setTitleColor(titleColor(night));
    showWatchState();
}

void CollectGoodsView::collect() {
    // A true result ends the action here, before the notification, the picture change and the
    // block.
    if (GoodsCell::showWatchLoginAlert()) {
        return;
    }
    postRemoveCollect();
    m_likeImage->setImage(bundlePicture("collection_yes.png"));
    if (m_likeBlock) {
        // The block gets the status as it stands before the change, 0 without a goods item; this
        // view does not alter it.
        m_likeBlock(m_goods ? m_goods->collection_status : 0);
    }
}

void CollectGoodsView::btnClicked(const Button& button) {
    // Only the watch and dislike titles are wired to this method, so any other tag means dislike.
    if (button.tag() == WatchTag) {
        collect();
    } else {
        disCollect();
    }
}

// Related goods

void CollectGoodsView::relevantAction() {
    postRemoveCollect();
    auto related = std::make_shared<TagListViewController>();
    related->setType(TagListViewController::RelatedGoods);
    related->setGoods_id(m_goods ? m_goods->feed_id : 0);
    NavUniPush::push(related);
}

// Dislike reasons

void CollectGoodsView::getDislikeReason() {
    auto guard = kit::AppContext::current().shared<DislikeReasonGuard>();
    if (guard->asked) {
        return;
    }
    // Set before the request starts, so that overlays opening while it runs do not ask again.
    guard->asked = true;
    getDislikeList();
}

void CollectGoodsView::getDislikeList() {
    if (m_request) {
        m_request->cancelRequest();
    }
    // Set together with the new request, because requestDidFinishLoading chooses the handler by
    // it.
    m_requestSecton = ReasonListRequest;
    m_request = MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + ReasonListPath, std::nullopt,
                                                    sharedSelf<CollectGoodsView>());
    m_request->startRequest();
}

void CollectGoodsView::handleReasonList(const MMHTTPRequest& request) {
    kit::Settings& settings = kit::AppContext::current().settings();
    std::optional<kit::Value> reply = Utils::jsonFromData(request.responseData());
    const kit::Value* data = reply ? kit::member(*reply, "data") : nullptr;
    // A reply that can't be read or has no array under "data" also drops the list stored earlier;
    // disCollect then finds no reasons and does nothing.
    if (!data || !data->is_array()) {
        settings.removeObjectForKey(DislikeListSetting);
        settings.synchronize();
        return;
    }
    // Only reasons the chooser can show are kept.
    kit::Value reasons = kit::Value::array();
    for (const auto& reason : *data) {
        if (reason.is_object()) {
            reasons.push_back(reason);
        }
    }
    settings.setObject(DislikeListSetting, reasons);
    settings.synchronize();
}

// Dislike

void CollectGoodsView::disCollect() {
    // Read again at each tap, since the list may have been stored after this overlay was built.
    // The alert shows this same copy, so dislikeAction can find the chosen reason by its position.
    m_array = kit::AppContext::current().settings().arrayForKey(DislikeListSetting);
    if (m_array.empty()) {
        return;
    }
    postRemoveCollect();
    m_dislike = DislikeAlertView::initWithFrame(Screen::current().bounds(), m_array, DislikeMessage);
    m_dislike->setDelegate(std::static_pointer_cast<DislikeAlertViewDelegate>(sharedSelf<CollectGoodsView>()));
    if (auto window = Window::keyWindow()) {
        window->addSubview(m_dislike);
    }
}

void CollectGoodsView::clickedButtonAtIndex(int64_t index) {
    // Every button closes the alert, but only a reason button sends a dislike first.
    if (index != DislikeAlertView::CancelTag) {
        dislikeAction(index);
    }
    if (m_dislike) {
        m_dislike->removeFromSuperview();
    }
}

void CollectGoodsView::dislikeAction(int64_t index) {
    // Button tags count up from FirstReasonTag: with three reasons, FirstReasonTag + 2 gives
    // position 2, the last one, and FirstReasonTag + 3 is turned away by the range check.
    int64_t position = index - DislikeAlertView::FirstReasonTag;
    if (!m_goods || position < 0 || position >= int64_t(m_array.size())) {
        return;
    }
    const kit::Value& chosen = m_array[size_t(position)];
    // Kept in a member because the local record is written only when the server's reply arrives.
    m_reason = kit::readText(chosen, "name");
    m_requestSecton = DislikeRequest;
    int64_t disID = kit::readInteger(chosen, "id");
    if (m_request) {
        m_request->cancelRequest();
    }
    // The same pairs are used twice, for the path through pathForm and for the body through
    // formBody.
    MMHTTPRequest::Pairs pairs{{"goods_id", std::to_string(m_goods->feed_id)}, {"dis_id", std::to_string(disID)}};
    m_request = MMHTTPRequest::postWithBaseURLString(AppConfig::shared()->apiRoot() + AddDislikePath,
                                                     MMHTTPRequest::pathForm(pairs), sharedSelf<CollectGoodsView>());
    m_request->setHTTPBody(MMHTTPRequest::formBody(pairs));
    m_request->startRequest();
}

void CollectGoodsView::handleDislike(const MMHTTPRequest& request) {
    // Only a reply that says so counts as taken: anything else must not hide the goods item.
    std::optional<kit::Value> reply = Utils::jsonFromData(request.responseData());
    std::optional<int64_t> error;
    if (reply && reply->is_object()) {
        if (const kit::Value* value = kit::member(*reply, "error")) {
            error = kit::integerOf(*value);
        }
    }
    // An empty optional is not equal to 0, so an unreadable reply, or one without "error", is
    // refused just like an error of 3. Only an "error" that reads as 0 passes.
    if (error != 0) {
        Utils::showCusRe(DislikeRefusedToast);
        return;
    }
    Utils::showCusRe(DislikeAcceptedToast);
    // Recorded before the notification goes out, so that its observers can already find the item
    // in the database.
    insertDislikeGoods();
    kit::AppContext::current().notifications().post(RemoveDislikeGoodsNotification, m_goods);
}

void CollectGoodsView::insertDislikeGoods() {
    auto database = MMDBManager::sharedManager();
    // An item already recorded is not inserted a second time, so its first reason stays.
    if (m_goods && !database->existDislikeOfGoods(m_goods)) {
        database->insertOneDislikeOfGoods(m_goods, m_reason);
    }
}

void CollectGoodsView::requestDidFinishLoading(MMHTTPRequest& request) {
    // A request that has since been replaced no longer matches the slot, and its late reply is
    // ignored.
    if (&request != m_request.get()) {
        return;
    }
    // Empties the slot before the handler runs, while the local pointer keeps the request alive
    // until its reply has been read.
    auto finished = std::move(m_request);
    if (m_requestSecton == ReasonListRequest) {
        handleReasonList(*finished);
    } else if (m_requestSecton == DislikeRequest) {
        handleDislike(*finished);
    }
}

void CollectGoodsView::requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError&) {
    // Nothing is stored and nothing is shown; the reason list is not asked again in this run.
    if (&request == m_request.get()) {
        m_request.reset();
    }
}
