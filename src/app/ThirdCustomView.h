#pragma once
// The third page of the preference wizard: which kinds of goods the user likes, ticked on a grid
// of eight category tiles. "下一步" hands the ticked tiles' 1-based positions, in the order ticked,
// to `nextBlock`.

#include "WizardGridPage.h"

#include <cstdint>
#include <functional>

class ThirdCustomView : public WizardGridPage {
public:
    static std::shared_ptr<ThirdCustomView> initWithFrame(const kit::ui::Rect& frame);
    explicit ThirdCustomView(const kit::ui::Rect& frame) : WizardGridPage(frame) {}
    std::string className() const override { return "ThirdCustomView"; }

    void setNextBlock(std::function<void(const std::vector<int64_t>&)> block) { m_nextBlock = std::move(block); }
    const std::vector<int64_t>& selectArray() const { return m_selectArray; }

    std::shared_ptr<kit::ui::CollectionViewCell> cellForItem(kit::ui::CollectionView& view,
                                                             const kit::ui::IndexPath& indexPath) override;

private:
    bool isChosen(int item) const override;
    void toggle(int item) override;
    bool hasChoice() const override { return !m_selectArray.empty(); }
    void runNextBlock() override;

    std::vector<int64_t> m_selectArray;
    std::function<void(const std::vector<int64_t>&)> m_nextBlock;
};
