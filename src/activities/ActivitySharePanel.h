#pragma once
// The activity share sheet as its two hosts (the activity preview and the web preview) put it up:
// made on a share action, slid up over a dimming layer on the key window, and slid away and
// forgotten on closing, so the next share action makes it anew. A tap on the dimming layer closes
// it through the host's `dissmissShareView`.

#include "ShareViewDelegate.h"

#include "goods/BottomPanelPresenter.h"

#include <memory>

class ShareActivityView;

class ActivitySharePanel {
public:
    // Shows the sheet (reusing one that is still closing) with `host` as its delegate.
    void show(const std::weak_ptr<ShareViewDelegate>& host);
    // Slides the sheet away; nothing when none shows.
    void dismiss();
    bool isShown() const { return m_presenter.panel() != nullptr; }

private:
    // Shared with the closing's end, which may come after the host has gone.
    std::shared_ptr<std::shared_ptr<ShareActivityView>> m_sheet =
        std::make_shared<std::shared_ptr<ShareActivityView>>();
    BottomPanelPresenter m_presenter;
};
