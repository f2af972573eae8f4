#pragma once
// One hot keyword of the search screens' header: the keyword's name on a rounded picture that
// stretches to fit it, red for keywords and operation tags, grey for plain searches.

#include "kit/ui/Button.h"

#include <memory>

class FootprintsModel;

class SearchBtn : public kit::ui::Button {
public:
    static constexpr double TitleFontSize = 13;

    static std::shared_ptr<SearchBtn> make();
    SearchBtn();

    // Keeps the keyword and sizes the button for it, keeping its origin.
    void setFpModel(std::shared_ptr<FootprintsModel> keyword);
    const std::shared_ptr<FootprintsModel>& fpModel() const { return m_fpModel; }

private:
    std::shared_ptr<FootprintsModel> m_fpModel;
};
