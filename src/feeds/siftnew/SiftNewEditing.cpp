// The footprint sift screen's edit modes: the copy of the footprints taken when an edit begins,
// the edit bar, cancelling, confirming and the batch of subscription changes sent to the server.
#include "SiftNewViewController.h"

#include "SiftHeadView.h"
#include "SiftIndexView.h"
#include "SiftParts.h"
#include "SubscribeChanges.h"

#include "net/AppConfig.h"
#include "net/FollowListRequest.h"
#include "net/MMHTTPRequest.h"
#include "net/state/MMNetworkNotifcator.h"
#include "net/state/MMUserInfoManager.h"
#include "store/UserBrowseCache.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

constexpr int64_t BatchTag = 1;
constexpr int64_t CancelButtonTag = 0;
constexpr int64_t ConfirmButtonTag = 1;

std::shared_ptr<UserBrowseCache> browseCache() {
    return UserBrowseCache::shareUserBrowseCache();
}

} // namespace

void SiftNewViewController::editWithCat(int64_t cat) {
    m_siftBlockCat = cat;
    switch (cat) {
    case CatPin:
    case CatDelete:
        enterEditMode(cat);
        break;
    case CatCancel:
        navRightButtonAction();
        break;
    case CatRefresh:
        if (m_tableHeaderView) {
            m_tableView->reloadData();
        }
        setTitle(Title);
        break;
    default:
        break;
    }
}

void SiftNewViewController::enterEditMode(int64_t cat) {
    browseCache()->saveTmpCacheArray(browseCache()->footMarkArray());
    // Copies with the pins of this moment, as the snapshot file holds them.
    m_beforeEdit = browseCache()->getTmpCacheArray().value_or(FootprintsModel::List{});
    m_editFootmark = true;
    m_tableView->setTableFooterView(std::make_shared<View>(Rect{}));
    m_tableView->reloadData();
    showChrome(false);
    showEditBar();
    setTitle(cat == CatPin ? PinTitle : DeleteTitle);
}

void SiftNewViewController::showChrome(bool shown) {
    navigationItem().setHidesBackButton(!shown);
    if (auto item = navigationItem().leftBarButtonItem(); item && item->customView()) {
        item->customView()->setHidden(!shown);
    }
    m_siftIndexView->setHidden(!shown);
}

void SiftNewViewController::buildEditBar() {
    double w = view()->bounds().width();
    m_btmEditView = std::make_shared<View>(Rect{0, 0, w, EditBarHeight});
    m_btmEditView->setBackgroundColor(Color::white());
    m_btmEditView->addSubview(sift_parts::line({0, 0, w, 0.5}));
    double buttonWidth = (w - 92) / 2;
    std::weak_ptr<SiftNewViewController> weak = weakSelf<SiftNewViewController>();
    auto addButton = [&](int64_t tag, double x, const char* picture) {
        auto button = Button::make(ButtonType::Custom, {x, 0, buttonWidth, EditBarHeight});
        button->setTag(tag);
        button->setImage(bundlePicture(picture));
        button->addTarget(ControlEvent::TouchUpInside, [weak](Control& control) {
            if (auto screen = weak.lock()) {
                screen->endEditAction(static_cast<Button&>(control));
            }
        });
        m_btmEditView->addSubview(button);
        return button;
    };
    auto cancel = addButton(CancelButtonTag, 32, "sift_edit_cancel.png");
    addButton(ConfirmButtonTag, cancel->frame().maxX() + 28, "sift_edit_confirm.png");
    view()->addSubview(m_btmEditView);
}

void SiftNewViewController::showEditBar() {
    if (!m_btmEditView) {
        buildEditBar();
    }
    m_btmEditView->setHidden(false);
    view()->bringSubviewToFront(m_btmEditView);
    Point center = m_btmEditView->center();
    m_btmEditView->setCenter({center.x, view()->bounds().height() - EditBarHeight / 2});
}

void SiftNewViewController::dismissEditBar() {
    if (!m_btmEditView) {
        return;
    }
    Point center = m_btmEditView->center();
    m_btmEditView->setCenter({center.x, view()->bounds().height()});
    m_btmEditView->setHidden(true);
}

void SiftNewViewController::endEditAction(Button& button) {
    if (button.tag() == ConfirmButtonTag) {
        confirmEdit();
    } else {
        navRightButtonAction();
    }
}

void SiftNewViewController::restoreFootprints(const FootprintsModel::List& footprints) {
    auto& list = browseCache()->footMarkArray();
    list.clear();
    list.insert(list.end(), footprints.begin(), footprints.end());
}

void SiftNewViewController::navRightButtonAction() {
    Utils::shareUtils()->hideTipeAnimated(false);
    setTitle(Title);
    showChrome(true);
    m_editFootmark = false;
    restoreFootprints(browseCache()->getTmpCacheArray().value_or(FootprintsModel::List{}));
    refreshHeader();
    m_tableHeaderView->endEdit(false);
    dismissEditBar();
}

void SiftNewViewController::confirmEdit() {
    setTitle(Title);
    if (!MMNetworkNotifcator::sharedNotifcator()->networkConnection()) {
        Utils::showCusRe(NoNetworkToast);
        return;
    }
    dismissEditBar();
    showChrome(true);
    m_tableHeaderView->endEdit(true);
    m_editFootmark = false;
    // Laid out anew: after pin mode the header still has the moved tiles' height, which would cut
    // the mall row off.
    refreshHeader();
    if (m_siftBlockCat == CatDelete) {
        postDeleteResult();
    } else if (m_siftBlockCat == CatPin) {
        postSetResult();
    }
    m_siftBlockCat = CatCancel;
}

void SiftNewViewController::postSetResult() {
    auto before = browseCache()->getTmpCacheArray().value_or(FootprintsModel::List{});
    kit::Value changes = subscribe_changes::pinChanges(before, browseCache()->footMarkArray());
    if (!changes.empty()) {
        postEditArray(changes);
    }
}

void SiftNewViewController::postDeleteResult() {
    if (!MMUserInfoManager::sharedPaser()->userIsLogin()) {
        return;
    }
    auto deleted = browseCache()->getTmpCacheArray().value_or(FootprintsModel::List{});
    kit::Value changes = subscribe_changes::deleteChanges(deleted);
    if (!changes.empty()) {
        postEditArray(changes);
    }
}

void SiftNewViewController::postEditArray(const kit::Value& changes) {
    // Sent as a form value: "/", "+" and "=" of the Base64 text reach the server as they are.
    auto request = MMHTTPRequest::postFormWithBaseURLString(AppConfig::shared()->apiRoot() + BatchPath,
                                                            {{"data", subscribe_changes::batchValue(changes)}}, {});
    request->setTag(BatchTag);
    std::weak_ptr<SiftNewViewController> weak = weakSelf<SiftNewViewController>();
    m_batchRequest.start(request, [weak](const MMReplyEnvelope& reply) {
        if (auto screen = weak.lock()) {
            screen->handleBatch(reply);
        }
    });
}

void SiftNewViewController::handleBatch(const MMReplyEnvelope& reply) {
    if (reply.succeeded()) {
        FollowListRequest::requestUsersubScriptions();
        return;
    }
    // The server kept the subscriptions as they were: so do the footprints.
    Utils::showCusRe(reply.outcome == MMReplyOutcome::ServerError ? reply.messageOr(NoNetworkToast) : NoNetworkToast);
    restoreFootprints(m_beforeEdit);
    refreshHeader();
}
