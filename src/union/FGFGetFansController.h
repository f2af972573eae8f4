#pragma once
// A get-fans screen that keeps the menu item it was opened for and shows only what every screen of
// the app shows (the navigation bar with its back button). No control opens it: the menu items
// open the get-fans hub or the menu web page instead.

#include "MMViewController.h"

#include <memory>

class WsMenuModel;

class FGFGetFansController : public MMViewController {
public:
    const std::shared_ptr<WsMenuModel>& wsMenu() const { return m_wsMenu; }
    void setWsMenu(std::shared_ptr<WsMenuModel> wsMenu) { m_wsMenu = std::move(wsMenu); }

private:
    std::shared_ptr<WsMenuModel> m_wsMenu;
};
