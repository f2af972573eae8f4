/*
 * Paints a cell in one of two greys and repaints it at each "nightMode" notification.
 * initWithStyle() subscribes and does the first painting, so a cell made by the constructor alone
 * has neither.
 */
#include "SectionBtmCell.h"

#include "widgets/Utils.h"

#include "kit/base/AppContext.h"

std::shared_ptr<SectionBtmCell> SectionBtmCell::initWithStyle(kit::ui::TableViewCellStyle style,
                                                              const std::string& reuseIdentifier) {
    auto cell = std::make_shared<SectionBtmCell>(style, reuseIdentifier);
    // Held weakly so that the observer, whose token the cell itself stores, does not keep the cell
    // alive.
    std::weak_ptr<SectionBtmCell> weak = cell;
    cell->m_nightModeObserver =
        kit::AppContext::current().notifications().addObserver("nightMode", [weak](const kit::Notification&) {
            if (auto self = weak.lock()) {
                self->initColor();
            }
        });
    cell->initColor();
    return cell;
}

SectionBtmCell::SectionBtmCell(kit::ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {}

void SectionBtmCell::initColor() {
    setBackgroundColor(Utils::getNightModeStatus() ? kit::ui::Color::fromRGB(32, 32, 32)
                                                   : kit::ui::Color::fromRGB(239, 239, 244));
}
