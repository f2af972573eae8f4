#pragma once
// The group-buy row of the home page's block and of the group-buy list: the goods picture with
// the shop's small logo over the start of the name, the group price with its free-postage badge,
// the struck market price, the time left until the group buy ends and how many have joined. The
// list that shows the rows ticks their countdowns with the shared timer (setCountDown).

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace kit {
class ImageLoad;
}
class GroupModel;
class MMStrikeThroughLabel;

class GroupViewCell : public kit::ui::TableViewCell {
public:
    static constexpr const char* EndedText = "团购已结束";

    explicit GroupViewCell(kit::ui::TableViewCellStyle style = kit::ui::TableViewCellStyle::Default,
                           std::string reuseIdentifier = "reuse");

    // Shows the item: every text, both pictures and the day or night colours of now.
    void setGroupModel(std::shared_ptr<GroupModel> group);
    const std::shared_ptr<GroupModel>& groupModel() const { return m_groupModel; }
    // The time left until the item's end time, or the ended text.
    void setCountDown();
    void initColorWithStatus(bool night);
    void layoutSubviews() override;

    // The countdown text of an end time (Unix seconds as text) at `now`.
    static std::string countDownText(const std::string& endTime, double now);
    // The picture side and the vertical gap between the text lines, by the application frame's width.
    static double pictureSide(double screenWidth);
    static double lineGap(double screenWidth);

    const std::shared_ptr<kit::ui::ImageView>& goodsImage() const { return m_goodsImage; }
    const std::shared_ptr<kit::ui::ImageView>& shopImage() const { return m_shopImage; }
    const std::shared_ptr<kit::ui::Label>& goodsName() const { return m_goodsName; }
    const std::shared_ptr<kit::ui::Label>& groupLabel() const { return m_groupLabel; }
    const std::shared_ptr<kit::ui::Label>& groupPrice() const { return m_groupPrice; }
    const std::shared_ptr<kit::ui::ImageView>& shipImage() const { return m_shipImage; }
    const std::shared_ptr<MMStrikeThroughLabel>& marketPrice() const { return m_marketPrice; }
    const std::shared_ptr<kit::ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<kit::ui::Label>& groupCount() const { return m_groupCount; }
    const std::shared_ptr<kit::ui::ImageView>& line() const { return m_line; }

private:
    void initFrame();

    std::shared_ptr<GroupModel> m_groupModel;
    std::shared_ptr<kit::ui::ImageView> m_goodsImage;
    std::shared_ptr<kit::ui::ImageView> m_shopImage;
    std::shared_ptr<kit::ui::Label> m_goodsName;
    std::shared_ptr<kit::ui::Label> m_groupLabel;
    std::shared_ptr<kit::ui::Label> m_groupPrice;
    std::shared_ptr<kit::ui::ImageView> m_shipImage;
    std::shared_ptr<MMStrikeThroughLabel> m_marketPrice;
    std::shared_ptr<kit::ui::Label> m_timeLabel;
    std::shared_ptr<kit::ui::Label> m_groupCount;
    std::shared_ptr<kit::ui::ImageView> m_line;
    std::shared_ptr<kit::ImageLoad> m_goodsLoad;
    std::shared_ptr<kit::ImageLoad> m_shopLoad;
};
