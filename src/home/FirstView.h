#pragma once
// The home page, page 0 of the root screen. MainView makes it once, becomes its delegate and keeps
// it. Besides its channel lists it keeps the day's flash-sale slots: on "GetData" it asks for them,
// stores each non-empty reply in "NoticeData.plist" and hands its slots to the reply mapper, where
// the tip bar finds the next slot.

#include "FirstViewDelegate.h"
#include "MMHTTPRequestDelegate.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Timer.h"
#include "kit/base/Value.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <memory>

class MMHTTPRequest;

class FirstView : public kit::ui::View, public MMHTTPRequestDelegate {
public:
    // Seconds between "GetData" and the flash-sale slots request (the tags request goes first).
    static constexpr double NoticeRequestDelay = 2;
    static constexpr int64_t NoticeRequestTag = 0;

    static std::shared_ptr<FirstView> initWithFrame(const kit::ui::Rect& frame);
    explicit FirstView(const kit::ui::Rect& frame);
    ~FirstView() override;

    void setDelegate(std::weak_ptr<FirstViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // Reloads the shown channel list and points the shared timer at it.
    void reloadListTimer();
    // Hides the tip bar, applies the setting "ListStyle" again, then reloadListTimer.
    void toRefreshFlvStyle();
    // YES: the shown list scrolls to its top (not on the first tab); NO: nothing.
    void firstGetData(bool toTop);
    // Closes the channel editor and uncovers the bottom bar.
    void endEdiTag();

    // The handler of "GetData": the flash-sale slots request follows after NoticeRequestDelay.
    void toGetData();
    void requestNotice();
    // The slots request's reply: stored whole when its "data" is a non-empty list, its slots
    // handed to the reply mapper (an empty list too); anything else changes nothing.
    void handleNotice(const kit::Value& reply);

    int64_t listStyle() const { return m_listStyle; }
    // The slots request was sent and has not been answered yet.
    bool isRequestingNotice() const { return m_noticeRequest != nullptr; }

    void requestDidFinishLoading(MMHTTPRequest& request) override;
    void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError& error) override;

private:
    void observeGetData();

    std::weak_ptr<FirstViewDelegate> m_delegate;
    kit::ObserverToken m_getDataObserver;
    kit::Timer m_noticeTimer;
    std::shared_ptr<MMHTTPRequest> m_noticeRequest;
    int64_t m_listStyle = 0;
};
