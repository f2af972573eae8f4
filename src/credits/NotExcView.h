#pragma once
// The empty credit history: the empty-box picture and two lines under it, as the credit records
// list (per tab) and the exchange records list show it over their empty table.

#include "kit/ui/Color.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace kit::ui {
class Label;
}

class NotExcView : public kit::ui::View {
public:
    // A clear view of the frame; the picture centred horizontally, its centre half its height + 10
    // from the top, the lines 25 high under it.
    static std::shared_ptr<NotExcView> make(const kit::ui::Rect& frame, kit::ui::Color secondLineColor);
    explicit NotExcView(const kit::ui::Rect& frame);

    void setLines(const std::string& first, const std::string& second);

    const std::shared_ptr<kit::ui::Label>& firstLine() const { return m_firstLine; }
    const std::shared_ptr<kit::ui::Label>& secondLine() const { return m_secondLine; }

private:
    void build(kit::ui::Color secondLineColor);

    std::shared_ptr<kit::ui::Label> m_firstLine;
    std::shared_ptr<kit::ui::Label> m_secondLine;
};
