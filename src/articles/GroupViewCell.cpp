#include "GroupViewCell.h"

#include "store/GroupModel.h"

using namespace kit::ui;

GroupViewCell::GroupViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    m_nameLabel = std::make_shared<Label>(Rect{15, 10, 290, 20});
    m_nameLabel->setFont(Font::system(15));
    m_nameLabel->setTextColor(Color::fromRGB(69, 69, 69));
    m_nameLabel->setAutoresizingMask(Autoresizing::FlexibleWidth);
    contentView()->addSubview(m_nameLabel);
}

void GroupViewCell::setGroupModel(std::shared_ptr<GroupModel> group) {
    m_groupModel = std::move(group);
    m_nameLabel->setText(m_groupModel ? m_groupModel->goods_name : std::string());
}
