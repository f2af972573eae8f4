// The profile form's checks, its publish request and the progress box that follows both the
// picture uploads and the publish.
#include "PublishViewController.h"

#include "MicroBusinessViewController.h"

#include "app/AppDelegate.h"
#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "net/MMReplyEnvelope.h"
#include "store/WeiXinModel.h"
#include "widgets/UploadWaitView.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/NavigationController.h"

#include <any>

namespace {

// How long the finished state stays visible before finishPublish hands over the result and leaves
// the form.
constexpr double DoneShownSeconds = 0.5;

// Serves the emptiness checks only; the request carries the texts as they stand in the fields.
std::string trimmed(const std::string& text) {
    return Utils::removeBothEndsSpacesAndEnter(text);
}

} // namespace

bool PublishViewController::checkAction() {
    // The order of the rows decides which message appears: with neither avatar nor WeChat id, only
    // the avatar's is shown. An image id of 0 means that no picture has one yet. Every row is
    // evaluated before the loop starts, so the text views must already exist.
    const std::pair<bool, const char*> checks[] = {
        {m_avatarId == 0, "微信头像不能为空"},
        {m_qrcodeId == 0, "二维码不能为空"},
        {trimmed(m_weixinIdText->text()).empty(), "微信号不能为空"},
        {trimmed(m_qqIdText->text()).empty(), "QQ号不能为空"},
        {trimmed(m_weixinNameText->text()).empty(), "微信名称不能为空"},
        {trimmed(m_descText->text()).empty(), "微信描述不能为空"},
    };
    for (const auto& [failed, message] : checks) {
        if (failed) {
            Utils::showCusRe(message);
            return false;
        }
    }
    return true;
}

void PublishViewController::publishAction() {
    if (!checkAction()) {
        return;
    }
    // Read once, before the request: both the request and applyPublishedTexts use these copies, so
    // the profile receives exactly what was sent even if a field changes in the meantime.
    m_sentWeixinId = m_weixinIdText->text();
    m_sentQQ = m_qqIdText->text();
    m_sentName = m_weixinNameText->text();
    m_sentDesc = m_descText->text();
    m_channelId = ChannelId;
    // The progress box has to come before the request, because uploadFinished uses it without a
    // null test.
    showUpload();
    requestPublish();
}

// New and edited profiles go to the same address, and the form's type is not among the pairs. The
// reply handler holds the screen weakly, so a reply that arrives after the screen is gone is
// dropped.
void PublishViewController::requestPublish() {
    MMHTTPRequest::Pairs pairs = {
        {"wx_avatar_img_id", std::to_string(m_avatarId)},
        {"qr_code_img_id", std::to_string(m_qrcodeId)},
        {"wx_id", m_sentWeixinId},
        {"qq_number", m_sentQQ},
        {"wx_name", m_sentName},
        {"wx_channel_id", std::to_string(m_channelId)},
        {"desc", m_sentDesc},
    };
    auto weak = weakSelf<PublishViewController>();
    m_publishRequest.start(
        MMHTTPRequest::postFormWithBaseURLString(AppConfig::shared()->apiRoot() + "WsApp/createWeixin", pairs, {}),
        [weak](const MMReplyEnvelope& reply) {
            if (auto screen = weak.lock()) {
                screen->handlePublish(reply);
            }
        });
}

void PublishViewController::handlePublish(const MMReplyEnvelope& reply) {
    // Only a reply that says "errno" 0 in so many words has published the profile.
    if (!reply.succeeded() || !kit::hasMember(reply.reply(), "errno")) {
        uploadFailed();
        return;
    }
    // The texts go in before the notification, so that a listener reading the profile finds the
    // new values. This notification is sent at once, while the block or "addWeiXin" waits for the
    // timer in uploadFinished.
    applyPublishedTexts();
    // Without a profile the listeners get an empty any, not one that holds a null pointer.
    std::any profile = m_weixinModel ? std::any(m_weixinModel) : std::any();
    kit::AppContext::current().notifications().post("changeWeiXinModel", profile);
    uploadFinished();
}

// Changes the shared profile object in place, so its other holders see the new texts. The picture
// ids are not written here.
void PublishViewController::applyPublishedTexts() {
    if (!m_weixinModel) {
        return;
    }
    m_weixinModel->weixin_id = m_sentWeixinId;
    m_weixinModel->qq_number = m_sentQQ;
    m_weixinModel->weixin_name = m_sentName;
    m_weixinModel->desc = m_sentDesc;
}

void PublishViewController::showUpload() {
    UploadWaitView::showRunning(m_uploadWaitView, *view());
}

// Hides the box at once, with no delay as after a success, and leaves the form open with its texts
// so that the user can try again.
void PublishViewController::uploadFailed() {
    if (m_uploadWaitView) {
        m_uploadWaitView->setUpState(2);
        m_uploadWaitView->setHidden(true);
    }
    view()->setUserInteractionEnabled(true);
}

void PublishViewController::uploadFinished() {
    m_uploadWaitView->setUpState(1);
    auto weak = weakSelf<PublishViewController>();
    // The timer id is cleared first because the task has already fired. The locked pointer keeps
    // this controller alive until finishPublish returns, even if popping the screen drops the last
    // other reference.
    m_hideTimer = kit::AppContext::current().loop().schedule(DoneShownSeconds, [weak] {
        if (auto screen = weak.lock()) {
            screen->m_hideTimer.reset();
            screen->hideUploadWaitView();
            screen->finishPublish();
        }
    });
}

void PublishViewController::hideUploadWaitView() {
    if (m_uploadWaitView) {
        m_uploadWaitView->setHidden(true);
    }
    view()->setUserInteractionEnabled(true);
}

// Hands the result over before any navigation. Any type other than ExistingProfile, the initial 0
// included, takes the notification path.
void PublishViewController::finishPublish() {
    if (m_type == ExistingProfile) {
        if (m_block) {
            m_block(m_weixinModel);
        }
    } else {
        std::any profile = m_weixinModel ? std::any(m_weixinModel) : std::any();
        kit::AppContext::current().notifications().post("addWeiXin", profile);
    }
    // On the first run the business screen is pushed on top and the form is not popped.
    if (m_isFirst) {
        gotoBusinessAction();
        return;
    }
    if (auto nav = navigationController()) {
        nav->popViewController(true);
    }
}

void PublishViewController::gotoBusinessAction() {
    auto delegate = AppDelegate::current();
    if (auto nav = delegate ? delegate->nav() : nullptr) {
        auto business = std::make_shared<MicroBusinessViewController>();
        business->setIsFirst(true);
        nav->pushViewController(business, true);
    }
}
