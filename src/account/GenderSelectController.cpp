/*
 * Hosts the gender view as a page and reports through one block, whether the view finishes or the
 * user goes back.
 */
#include "GenderSelectController.h"

void GenderSelectController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle(Title);
    kit::ui::Rect bounds = view()->bounds();
    m_genderView = ForthCustomView::initWithFrame({0, 0, bounds.width(), bounds.height() - 100});
    m_genderView->setControllerType(ForthCustomView::SettingMode);
    auto weak = weakSelf<GenderSelectController>();
    // The value passed in is ignored. The capture is weak because the screen owns the view that is
    // given this block.
    m_genderView->setFinishBlock([weak](uint64_t) {
        if (auto screen = weak.lock()) {
            screen->selected();
        }
    });
    view()->addSubview(m_genderView);
}

void GenderSelectController::navLeftButtonAction() {
    MMViewController::navLeftButtonAction();
    selected();
}

void GenderSelectController::selected() {
    if (m_selectBlock) {
        m_selectBlock();
    }
}
