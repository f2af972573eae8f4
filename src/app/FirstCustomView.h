#pragma once
// The first page of the preference wizard: which goods-list style the user wants (small, middle or
// big pictures). "下一步" stores the choice under "ListStyleIndex" and hands it to the owner's
// `nextBlock`.

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class FirstCustomView : public kit::ui::View {
public:
    static std::shared_ptr<FirstCustomView> initWithFrame(const kit::ui::Rect& frame);
    explicit FirstCustomView(const kit::ui::Rect& frame) : View(frame) {}
    std::string className() const override { return "FirstCustomView"; }

    void setNextBlock(std::function<void(int64_t)> block) { m_nextBlock = std::move(block); }
    void next();
    void setSmallSelect() { choose(1); }
    void setMidSelect() { choose(2); }
    void setBigSelect() { choose(3); }
    // 1 small, 2 middle, 3 big.
    int64_t index() const { return m_index; }
    const std::shared_ptr<kit::ui::Label>& caption(int style) const { return m_captions.at(style - 1); }

private:
    void build();
    void choose(int64_t style);
    void showChoice(int64_t style);

    std::function<void(int64_t)> m_nextBlock;
    int64_t m_index = 1;
    std::array<std::shared_ptr<kit::ui::ImageView>, 3> m_pictures;
    std::array<std::shared_ptr<kit::ui::Label>, 3> m_captions;
};
