/*
 * Draws one address as a table row with fixed positions derived from the screen's width. The
 * factory constructs the cell, clears its backgrounds and then builds the subviews, which must
 * exist before an address is set. Setting an address refreshes the texts, the default mark and the
 * check button together, so a reused cell shows nothing of its former row.
 */
#include "AddressListCell.h"

#include "AddressModel.h"
#include "BundlePicture.h"
#include "UIButton_Utils.h"
#include "UIImageView_SeperateLine.h"
#include "UILabel_Utils.h"

#include "kit/base/Text.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Screen.h"

using kit::ui::Color;
using kit::ui::Font;

namespace {

constexpr const char* DefaultMark = "[默认]";

} // namespace

AddressListCell::AddressListCell(kit::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

std::shared_ptr<AddressListCell> AddressListCell::initWithReuseIdentifier(const std::string& identifier) {
    auto cell = std::make_shared<AddressListCell>(kit::ui::TableViewCellStyle::Default, identifier);
    cell->setBackgroundColor(Color::clear());
    cell->contentView()->setBackgroundColor(Color::clear());
    cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
    cell->initUI();
    return cell;
}

// At a width of 320 the phone label spans 180 to 280, the street label 10 to 280 and the check
// button 285 to 315, so the button's column stays free of text. The separator starts at 89.5 and
// is 0.5 high, ending exactly at the row height of 90.
void AddressListCell::initUI() {
    double w = kit::ui::Screen::current().applicationFrame().size.width;
    m_lbName = UILabel_Utils::defLabelWithFrame({10, 10, 100, 30}, Font::boldSystem(16));
    m_lbTelNum = UILabel_Utils::defLabelWithFrame({w - 140, 10, 100, 30}, Font::system(15));
    m_lbTelNum->setTextAlignment(kit::ui::TextAlignment::Right);
    m_lbStreet = UILabel_Utils::defLabelWithFrame({10, 40, w - 50, 40}, Font::system(15));
    m_btnSel = kit::ui::Button::make(kit::ui::ButtonType::Custom, {w - 35, 10, 30, 60});
    UIButton_Utils::setNormalImage(*m_btnSel, bundlePicture("address_list_sel.png"));
    m_btmLine = UIImageView_SeperateLine::briefSeperateLineWithFrame({0, 89.5, w, 0.5});
    for (const std::shared_ptr<kit::ui::View>& view :
         std::initializer_list<std::shared_ptr<kit::ui::View>>{m_lbName, m_lbTelNum, m_lbStreet, m_btnSel, m_btmLine}) {
        contentView()->addSubview(view);
    }
}

void AddressListCell::setAddress(std::shared_ptr<AddressModel> address) {
    m_address = std::move(address);
    if (!m_address) {
        return;
    }
    m_lbName->setText(m_address->strName);
    m_lbTelNum->setText(m_address->strTeleNum);
    std::string place = m_address->strArea + m_address->street;
    if (m_address->isDefault) {
        kit::ui::AttributedString text(DefaultMark + place);
        // The colour range is measured in UTF-16 units: the mark is 4 units long though it takes 8
        // bytes in UTF-8. A byte count would colour the first characters of the area as well.
        text.setColor(Color::fromRGB(228, 44, 49), 0, kit::utf16Length(DefaultMark));
        m_lbStreet->setAttributedText(std::move(text));
    } else {
        m_lbStreet->setText(place);
    }
    // Set in both directions, because a reused cell may still show the check mark of a default
    // address.
    m_btnSel->setHidden(!m_address->isDefault);
}
