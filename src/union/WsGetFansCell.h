#pragma once
// A row of the micro-business menu: one or two menu tiles side by side. With two records the later
// shows on the left and the earlier on the right; a single record shows on the left and the right
// half stays empty. A union member's tap opens the tapped menu's screen; for a user outside the
// union the row runs the block its page gave it (the page's invitation to join).

#include "ItemView.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <vector>

class WsMenuModel;

namespace kit::ui {
class ViewController;
}

class WsGetFansCell : public kit::ui::TableViewCell {
public:
    // The height of a menu tile: 100 on screens taller than 568 points, else 110.
    static double tileHeight();
    // The screen a member's tap on `menu` opens: the menu web page for menus 7 and 10, the get-fans
    // hub for the others; its menu is set.
    static std::shared_ptr<kit::ui::ViewController> menuScreen(const std::shared_ptr<WsMenuModel>& menu);

    static std::shared_ptr<WsGetFansCell> initWithStyle(kit::ui::TableViewCellStyle style,
                                                        const std::string& reuseIdentifier);
    WsGetFansCell(kit::ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    // The row's one or two records, in the page's order.
    void setDataSource(std::vector<std::shared_ptr<WsMenuModel>> records);
    const std::vector<std::shared_ptr<WsMenuModel>>& dataSource() const { return m_dataSource; }
    void setShowBlock(std::function<void()> block) { m_showBlock = std::move(block); }
    const std::function<void()>& showBlock() const { return m_showBlock; }

    // A tap on the left (true) or right tile.
    void tapAction(bool left);
    void initColorWithStatus(bool night);

    const std::shared_ptr<ItemView>& leftItem() const { return m_leftItem; }
    const std::shared_ptr<ItemView>& rightItem() const { return m_rightItem; }
    const std::shared_ptr<kit::ui::ImageView>& sepLine() const { return m_sepLine; }

protected:
    void layoutSubviews() override;

private:
    void build();
    std::shared_ptr<ItemView> makeTile(const kit::ui::Rect& frame, bool left);

    std::shared_ptr<ItemView> m_leftItem;
    std::shared_ptr<kit::ui::ImageView> m_sepLine;
    std::shared_ptr<ItemView> m_rightItem;
    std::vector<std::shared_ptr<WsMenuModel>> m_dataSource;
    std::function<void()> m_showBlock;
};
