/*
 * Creates the share sheet when its holder is empty, and empties the holder once the closing slide
 * has ended. The host is held weakly throughout, so an open sheet doesn't keep its screen alive.
 */
#include "ActivitySharePanel.h"

#include "ShareActivityView.h"

#include "kit/ui/Screen.h"

void ActivitySharePanel::show(const std::weak_ptr<ShareViewDelegate>& host) {
    std::shared_ptr<ShareActivityView>& sheet = *m_sheet;
    if (!sheet) {
        sheet = ShareActivityView::initWithFrame(
            {0, 0, kit::ui::Screen::current().applicationFrame().width(), ShareActivityView::PanelHeight});
    }
    sheet->setDelegate(host);
    m_presenter.show(sheet, [host] {
        if (auto owner = host.lock()) {
            owner->dissmissShareView();
        }
    });
}

void ActivitySharePanel::dismiss() {
    if (!isShown()) {
        return;
    }
    // Captures the holder weakly: if the panel is destroyed before the slide ends, there is
    // nothing left to reset.
    m_presenter.dismiss([weakSheet = std::weak_ptr<std::shared_ptr<ShareActivityView>>(m_sheet)] {
        if (auto sheet = weakSheet.lock()) {
            sheet->reset();
        }
    });
}
