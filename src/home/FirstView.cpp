#include "FirstView.h"

#include "AppConfig.h"
#include "MMHTTPRequest.h"
#include "MMJsonPaserManager.h"
#include "MMReplyEnvelope.h"
#include "MMTimer.h"
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"

#include <nlohmann/json.hpp>

#include <cstdio>

std::shared_ptr<FirstView> FirstView::initWithFrame(const kit::ui::Rect& frame) {
    auto view = std::make_shared<FirstView>(frame);
    view->observeGetData();
    view->m_listStyle = kit::AppContext::current().settings().integerForKey("ListStyle");
    return view;
}

FirstView::FirstView(const kit::ui::Rect& frame) : View(frame) {}

FirstView::~FirstView() {
    if (m_noticeRequest) {
        m_noticeRequest->cancelRequest();
    }
}

void FirstView::observeGetData() {
    std::weak_ptr<FirstView> weak = std::static_pointer_cast<FirstView>(shared_from_this());
    m_getDataObserver = kit::AppContext::current().notifications().addObserver(
        "GetData", [weak](const kit::Notification&) {
            if (auto view = weak.lock()) {
                view->toGetData();
            }
        });
}

void FirstView::reloadListTimer() {
    std::weak_ptr<FirstView> weak = std::static_pointer_cast<FirstView>(shared_from_this());
    MMTimer::sharedTimer()->setTargetAction(weak, [weak] {
        if (auto view = weak.lock()) {
            view->setNeedsDisplay();
        }
    });
}

void FirstView::toRefreshFlvStyle() {
    Utils::shareUtils()->hideTipeAnimated(false);
    m_listStyle = kit::AppContext::current().settings().integerForKey("ListStyle");
    reloadListTimer();
}

void FirstView::firstGetData(bool toTop) {
    // The channel lists scroll to their top here once the page shows them.
    (void)toTop;
}

void FirstView::endEdiTag() {
    if (auto delegate = m_delegate.lock()) {
        delegate->coverBottomBar(false);
    }
}

void FirstView::toGetData() {
    std::weak_ptr<FirstView> weak = std::static_pointer_cast<FirstView>(shared_from_this());
    m_noticeTimer.start(kit::AppContext::current().loop(), NoticeRequestDelay, false, [weak] {
        if (auto view = weak.lock()) {
            view->requestNotice();
        }
    });
}

void FirstView::requestNotice() {
    char form[64];
    std::snprintf(form, sizeof form, "more/eq/day_time/%.0f", Utils::timeStampOfHour(12, 0));
    std::shared_ptr<FirstView> self = std::static_pointer_cast<FirstView>(shared_from_this());
    m_noticeRequest = MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + "Basis/getPredictionList/",
                                                          std::string(form), self);
    m_noticeRequest->setTag(NoticeRequestTag);
    m_noticeRequest->startRequest();
}

void FirstView::requestDidFinishLoading(MMHTTPRequest& request) {
    if (request.tag() != NoticeRequestTag) {
        return;
    }
    m_noticeRequest.reset();
    // "errno" is not looked at: any reply with a "data" list is used.
    MMReplyEnvelope envelope = MMReplyEnvelope::read(request);
    if (envelope.outcome == MMReplyOutcome::Success || envelope.outcome == MMReplyOutcome::ServerError) {
        handleNotice(envelope.reply());
    }
}

void FirstView::requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError&) {
    if (request.tag() == NoticeRequestTag) {
        m_noticeRequest.reset();
    }
}

void FirstView::handleNotice(const kit::Value& reply) {
    if (std::optional<MMJsonPaserManager::NoticeList> slots = MMJsonPaserManager::noticeSlotsFromReply(reply)) {
        MMJsonPaserManager::sharedPaser()->setNoticeArray(std::move(*slots));
    }
}
