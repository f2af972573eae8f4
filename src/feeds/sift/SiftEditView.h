#pragma once
// A small pop-up of three sort orders, "默认", "价格从\n低到高" and "销量从\n高到低", for a goods list
// that places it where it likes: the choice goes to the owner as a sort type (0, 1 or 4) and is
// remembered in the setting "SortDefaultList", whose choice shows in red the next time.

#include "kit/ui/Button.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class SiftEditView : public kit::ui::View {
public:
    using SorTypeBlock = std::function<void(int64_t sortType)>;

    static constexpr const char* Setting = "SortDefaultList";
    static constexpr double ButtonHeight = 45;
    static constexpr double FadeDuration = 0.3;

    static std::shared_ptr<SiftEditView> init();
    SiftEditView();

    void setSorTypeBlock(SorTypeBlock block) { m_sorTypeBlock = std::move(block); }
    // Kept for the owner only.
    void setSorType(int64_t sortType) { m_sorType = sortType; }
    int64_t sorType() const { return m_sorType; }
    bool isShow() const { return m_isShow; }

    // Fades in; `hide` fades out and then leaves the superview.
    void show();
    void hide();
    // A choice's button: the owner gets its sort type, which is remembered.
    void siftSorting(const kit::ui::Button& button);
    // The remembered choice in red, the others in white.
    void reloadSelState();
    // The sort type of a button's tag, and the button that shows a remembered sort type.
    static int64_t sortTypeOfTag(int64_t tag);
    static int64_t tagOfSortType(int64_t sortType);

    // A touch on the pop-up outside its buttons closes it.
    void touchesBegan(const kit::ui::Touches& touches) override;

    const std::vector<std::shared_ptr<kit::ui::Button>>& btnArray() const { return m_btnArray; }

private:
    void build();

    std::vector<std::shared_ptr<kit::ui::Button>> m_btnArray;
    SorTypeBlock m_sorTypeBlock;
    int64_t m_sorType = 0;
    bool m_isShow = false;
};
