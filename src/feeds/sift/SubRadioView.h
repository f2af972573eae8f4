#pragma once
// One group of the filter panel: a title over a white area of single-choice buttons, three to a
// row. A custom group (categories or promotions) puts its first choice, the "all" entry, alone on
// the first row.

#include "SubRadioButton.h"

#include "kit/ui/Label.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SubRadioView : public kit::ui::View {
public:
    static constexpr double ButtonHeight = 42;

    static std::shared_ptr<SubRadioView> initWithFrame(const kit::ui::Rect& frame);
    explicit SubRadioView(const kit::ui::Rect& frame);

    // Lays out one button per choice title (replacing the previous ones).
    void setTitle(const std::string& title, const std::vector<std::string>& radioArray, bool customData);
    // Selects exactly the button at `index` (none when it is outside the choices).
    void setSelIndex(int64_t index);
    int64_t selIndex() const { return m_selIndex; }
    // A tap on a choice selects it.
    void btnAction(const SubRadioButton& button);

    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<kit::ui::View>& radioView() const { return m_radioView; }
    const std::vector<std::shared_ptr<SubRadioButton>>& radioBtnArray() const { return m_radioBtnArray; }
    const std::vector<std::string>& radioArray() const { return m_radioArray; }

private:
    void build();
    void resetSelState();
    kit::ui::Rect buttonFrame(size_t index, bool customData) const;

    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::View> m_radioView;
    std::vector<std::shared_ptr<SubRadioButton>> m_radioBtnArray;
    std::vector<std::string> m_radioArray;
    int64_t m_selIndex = 0;
};
