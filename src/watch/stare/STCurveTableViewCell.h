#pragma once
// The curve row under a watched goods row: the goods item's price curve, then its curve lines and
// its watch note. The screen sizes the row with heightForGoods().

#include "STCurveView.h"
#include "STCurveViewDataSource.h"

#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

class StareGoodsModel;

class STCurveTableViewCell : public kit::ui::TableViewCell, public STCurveViewDataSource, public STCurveViewDelegate {
public:
    static constexpr const char* Identifier = "STCurveTableViewCellIdentifier";
    static constexpr double CurveHeight = 100;
    // A curve line's distance from the next.
    static constexpr double LineStep = 18;

    static std::shared_ptr<STCurveTableViewCell> initWithStyle(kit::ui::TableViewCellStyle style,
                                                               const std::string& reuseIdentifier);
    STCurveTableViewCell(kit::ui::TableViewCellStyle style, std::string reuseIdentifier);

    // 110 for a curve alone, else 115 and a line step for each curve line and the note.
    static double heightForGoods(const StareGoodsModel& goods);

    void setStareGoods(std::shared_ptr<StareGoodsModel> goods);
    const std::shared_ptr<StareGoodsModel>& stareGoods() const { return m_stareGoods; }

    int64_t numberOfValueItemCountInCurveView(STCurveView& curveView) override;
    std::optional<StarePoint> curveViewValueAtIndex(STCurveView& curveView, int64_t index) override;
    std::shared_ptr<kit::ui::View> curveViewDescriptionViewAtIndex(STCurveView& curveView, int64_t index) override;
    std::optional<std::string> curveViewHorizontalTitleAtIndex(STCurveView& curveView, int64_t index) override;
    kit::ui::TextAlignment curveViewHorizontalTitleAlignmentAtIndex(STCurveView& curveView, int64_t index) override;

    const std::shared_ptr<STCurveView>& curveView() const { return m_curveView; }
    const std::vector<std::shared_ptr<kit::ui::Label>>& wordsArray() const { return m_wordsArray; }
    const std::shared_ptr<kit::ui::Label>& stareLabel() const { return m_stareLabel; }

private:
    void build();

    std::shared_ptr<StareGoodsModel> m_stareGoods;
    std::vector<StarePoint> m_pointValues;
    std::shared_ptr<STCurveView> m_curveView;
    std::vector<std::shared_ptr<kit::ui::Label>> m_wordsArray;
    std::shared_ptr<kit::ui::Label> m_stareLabel;
};
