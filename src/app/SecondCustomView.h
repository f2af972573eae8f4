#pragma once
// The second page of the preference wizard: which malls the user likes to visit, ticked on a grid
// of shop logos. "下一步" hands the ticked shops' names, in the order ticked, to `nextBlock`. The
// page also asks the server for the user's follow list, whose reply it does not use: the owner
// puts the shops into `dataSource`.

#include "MMHTTPRequestDelegate.h"
#include "WizardGridPage.h"

#include <functional>

class SecondCustomView : public WizardGridPage, public MMHTTPRequestDelegate {
public:
    static std::shared_ptr<SecondCustomView> initWithFrame(const kit::ui::Rect& frame);
    explicit SecondCustomView(const kit::ui::Rect& frame) : WizardGridPage(frame) {}
    std::string className() const override { return "SecondCustomView"; }

    void setNextBlock(std::function<void(const std::vector<std::string>&)> block) { m_nextBlock = std::move(block); }
    const std::vector<std::string>& selectArray() const { return m_selectArray; }
    void getShopList();

    std::shared_ptr<kit::ui::CollectionViewCell> cellForItem(kit::ui::CollectionView& view,
                                                             const kit::ui::IndexPath& indexPath) override;
    void requestDidFinishLoading(MMHTTPRequest&) override {}

private:
    std::string shopName(int item) const;
    bool isChosen(int item) const override;
    void toggle(int item) override;
    bool hasChoice() const override { return !m_selectArray.empty(); }
    void runNextBlock() override;

    std::vector<std::string> m_selectArray;
    std::function<void(const std::vector<std::string>&)> m_nextBlock;
};
