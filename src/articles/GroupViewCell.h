#pragma once
// The group-buy row of the group-buy block and list. For now it shows the goods' name; the picture,
// prices, buyer count, shop logo and countdown come with the group-buy row work.

#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

class GroupModel;

class GroupViewCell : public kit::ui::TableViewCell {
public:
    explicit GroupViewCell(kit::ui::TableViewCellStyle style = kit::ui::TableViewCellStyle::Default,
                           std::string reuseIdentifier = "reuse");

    void setGroupModel(std::shared_ptr<GroupModel> group);
    const std::shared_ptr<GroupModel>& groupModel() const { return m_groupModel; }

private:
    std::shared_ptr<GroupModel> m_groupModel;
    std::shared_ptr<kit::ui::Label> m_nameLabel;
};
