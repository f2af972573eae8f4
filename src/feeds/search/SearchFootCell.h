#pragma once
// One row of the search history under the hot keywords of the search screens: a recent search
// with its clock picture and a remove button, or, without an entry, the "清空历史" row that
// closes the list.

#include "kit/ui/Button.h"
#include "kit/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

class FootprintsModel;

class SearchFootCell : public kit::ui::TableViewCell {
public:
    using RemoveFootprints = std::function<void(SearchFootCell& cell)>;

    static constexpr const char* Identifier = "SearchFootCell";
    static constexpr const char* ClearTitle = "清空历史";
    static constexpr double RowHeight = 40;

    static std::shared_ptr<SearchFootCell> make();
    SearchFootCell();

    // An entry, or nothing for the clear row.
    void setFpModel(std::shared_ptr<FootprintsModel> entry);
    const std::shared_ptr<FootprintsModel>& fpModel() const { return m_fpModel; }
    void setRemoveFootprints(RemoveFootprints block) { m_removeFootprints = std::move(block); }
    // The remove button.
    void rmHistory();

    const std::shared_ptr<kit::ui::Button>& rmBtn() const { return m_rmBtn; }

private:
    void build();

    std::shared_ptr<FootprintsModel> m_fpModel;
    RemoveFootprints m_removeFootprints;
    std::shared_ptr<kit::ui::Button> m_rmBtn;
};
