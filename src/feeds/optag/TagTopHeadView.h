#pragma once
// The grid of tag buttons above the operation-tag screen's pages: four buttons a row, 35 pt high,
// the selected tag's name in red. A tap selects a tag and tells the screen; the screen moves the
// selection itself when its pages are swiped, telling nobody.

#include "TopTapClickDelegate.h"

#include "kit/ui/Button.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <memory>
#include <vector>

class TagModel;

class TagTopHeadView : public kit::ui::View {
public:
    static constexpr double RowHeight = 35;
    static constexpr int64_t Columns = 4;

    static std::shared_ptr<TagTopHeadView> initWithFrame(const kit::ui::Rect& frame);
    explicit TagTopHeadView(const kit::ui::Rect& frame);

    // The grid's height for a number of tags: one row for every four.
    static double heightForTags(size_t count);

    void setMyDelegate(std::weak_ptr<TopTapClickDelegate> delegate) { m_myDelegate = std::move(delegate); }
    // Stores the tags and makes one button for each.
    void setTagsArray(std::vector<std::shared_ptr<TagModel>> tags);
    void initWithNameButtons();
    // Selects a tag without telling the delegate.
    void resetWithNewSelID(int64_t index, bool animation);
    // A button's tap.
    void selectNameButton(const kit::ui::Button& button);

    int64_t selectedIndex() const { return m_selectedIndex; }
    const std::vector<std::shared_ptr<TagModel>>& tagsArray() const { return m_tagsArray; }
    const std::vector<std::shared_ptr<kit::ui::Button>>& btnArray() const { return m_btnArray; }

private:
    void build();
    void select(int64_t index);
    std::shared_ptr<kit::ui::Button> makeButton(size_t index, double width);

    std::weak_ptr<TopTapClickDelegate> m_myDelegate;
    std::vector<std::shared_ptr<TagModel>> m_tagsArray;
    std::vector<std::shared_ptr<kit::ui::Button>> m_btnArray;
    int64_t m_selectedIndex = 0;
};
