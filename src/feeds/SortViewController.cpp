#include "SortViewController.h"

#include "SortView.h"

#include "kit/ui/Screen.h"

void SortViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle(Title);
    double width = kit::ui::Screen::current().applicationFrame().width();
    m_sortView = SortView::initWithFrame({0, 0, width, view()->bounds().height()});
    // The view is still full height here; the page follows it under the navigation bar.
    m_sortView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleHeight);
    view()->addSubview(m_sortView);
}
