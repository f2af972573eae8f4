#pragma once
// The empty row with which the Mine page closes a section: only the grey gap colour, day or night.

#include "kit/base/NotificationCenter.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

class SectionBtmCell : public kit::ui::TableViewCell {
public:
    static std::shared_ptr<SectionBtmCell> initWithStyle(kit::ui::TableViewCellStyle style,
                                                         const std::string& reuseIdentifier);
    SectionBtmCell(kit::ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    void initColor();

private:
    kit::ObserverToken m_nightModeObserver;
};
