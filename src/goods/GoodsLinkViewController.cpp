#include "GoodsLinkViewController.h"

#include "kit/ui/NavigationController.h"

void GoodsLinkViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(true, animated);
    }
}

void GoodsLinkViewController::closeButtonAction() {
    if (m_curModel) {
        if (auto opener = delegate()) {
            opener->goodsChanged(m_curModel);
            opener->addPvStat();
        }
    }
    MMViewController::navLeftButtonAction();
}
