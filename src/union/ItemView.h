#pragma once
// One tile of the micro-business menu: the menu's icon, title and description, the badge "独家"
// (menu 8) or "推荐" (menu 11), the "已加入" mark on menu 8 for union members, and a lock in the
// corner for users outside the union. The lock and the mark follow the union status at the moment
// the tile is built.

#include "kit/net/ImageLoader.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>

class WsMenuModel;

class ItemView : public kit::ui::View {
public:
    // A menu id read as a number (not a number: 0).
    static int64_t menuNumber(const std::string& menuId);

    static std::shared_ptr<ItemView> initWithFrame(const kit::ui::Rect& frame);
    explicit ItemView(const kit::ui::Rect& frame);

    // Shows `menu`; none takes the lock off.
    void setWsMenuModel(std::shared_ptr<WsMenuModel> menu);
    const std::shared_ptr<WsMenuModel>& wsMenuModel() const { return m_wsMenuModel; }
    void initColorWithStatus(bool night);

    const std::shared_ptr<kit::ui::ImageView>& icon_img() const { return m_icon_img; }
    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<kit::ui::Label>& descLabel() const { return m_descLabel; }
    const std::shared_ptr<kit::ui::ImageView>& lock_img() const { return m_lock_img; }
    const std::shared_ptr<kit::ui::Label>& joinLabel() const { return m_joinLabel; }
    const std::shared_ptr<kit::ui::Label>& uniqueLabel() const { return m_uniqueLabel; }
    const std::shared_ptr<kit::ui::Label>& reclabel() const { return m_reclabel; }
    const std::shared_ptr<kit::ui::Label>& testLabel() const { return m_testLabel; }
    const std::shared_ptr<kit::ui::ImageView>& line() const { return m_line; }

protected:
    void layoutSubviews() override;

private:
    void initUI();

    std::shared_ptr<WsMenuModel> m_wsMenuModel;
    std::shared_ptr<kit::ui::ImageView> m_line;
    std::shared_ptr<kit::ui::ImageView> m_icon_img;
    std::shared_ptr<kit::ImageLoad> m_iconLoad;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::Label> m_descLabel;
    std::shared_ptr<kit::ui::ImageView> m_lock_img;
    std::shared_ptr<kit::ui::Label> m_joinLabel;
    std::shared_ptr<kit::ui::Label> m_uniqueLabel;
    std::shared_ptr<kit::ui::Label> m_reclabel;
    std::shared_ptr<kit::ui::Label> m_testLabel;
};
