#pragma once
// A row of the address chooser and of the address management: the consignee's name and phone, the
// area and street, and for the default address "[默认]" in the brand colour and a check mark.

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>

class AddressModel;

class AddressListCell : public kit::ui::TableViewCell {
public:
    static constexpr const char* Identifier = "AddressListCell";
    static constexpr double Height = 90;

    static std::shared_ptr<AddressListCell> initWithReuseIdentifier(const std::string& identifier);
    AddressListCell(kit::ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<AddressModel>& address() const { return m_address; }
    void setAddress(std::shared_ptr<AddressModel> address);

    const std::shared_ptr<kit::ui::Label>& nameLabel() const { return m_lbName; }
    const std::shared_ptr<kit::ui::Label>& streetLabel() const { return m_lbStreet; }
    const std::shared_ptr<kit::ui::Button>& checkButton() const { return m_btnSel; }

private:
    void initUI();

    std::shared_ptr<kit::ui::Label> m_lbName;
    std::shared_ptr<kit::ui::Label> m_lbTelNum;
    std::shared_ptr<kit::ui::Label> m_lbStreet;
    std::shared_ptr<kit::ui::Button> m_btnSel;
    std::shared_ptr<kit::ui::ImageView> m_btmLine;
    std::shared_ptr<AddressModel> m_address;
};
