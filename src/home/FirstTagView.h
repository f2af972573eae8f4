#pragma once
// A simpler channel bar than the home page's strip: a red bar with up to ten channel names, five to
// a row, the last one the footprints button. It folds to the selected row (40 points high) or
// unfolds to both rows (70 points), marks the selected channel and tells its delegate of a tap. No
// screen makes one today; it stays for a home page that shows its channels in rows.

#include "FirstTagViewDelegate.h"

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

#include <cstdint>
#include <memory>
#include <vector>

class TagModel;

class FirstTagView : public kit::ui::View {
public:
    static constexpr size_t MaxTags = 10;
    static constexpr size_t TagsPerRow = 5;
    static constexpr double RowHeight = 30;
    static constexpr double FoldedHeight = 40;
    static constexpr double UnfoldedHeight = 70;
    static constexpr const char* FootprintsTitle = "足迹";

    static std::shared_ptr<FirstTagView> initWithFrame(const kit::ui::Rect& frame);
    explicit FirstTagView(const kit::ui::Rect& frame);

    void setMyDelegate(std::weak_ptr<FirstTagViewDelegate> delegate) { m_myDelegate = std::move(delegate); }
    // Lays out the first ten channels as buttons, the last as the footprints button, and selects
    // the first.
    void setTagsArray(std::vector<std::shared_ptr<TagModel>> tags);
    // Marks a channel chosen by the program (the delegate is not told); a folded bar shows its row.
    void selectNameButtonIndex(int64_t index);
    // One row (the selected one) in a 40-point bar, or both rows in a 70-point bar.
    void setFolded(bool folded);

    bool folded() const { return m_folded; }
    int64_t selectedIndex() const { return m_selectedIndex; }
    const std::vector<std::shared_ptr<TagModel>>& tagsArray() const { return m_tagsArray; }
    const std::vector<std::shared_ptr<kit::ui::Button>>& btnArray() const { return m_btnArray; }
    const std::vector<std::shared_ptr<kit::ui::Label>>& lbArray() const { return m_lbArray; }
    const std::shared_ptr<kit::ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<kit::ui::View>& bottomLine() const { return m_bottomLine; }

private:
    void build();
    void addNameButton(size_t index, bool footprints);
    void showMark(size_t index, bool marked);
    void layoutRows();

    std::weak_ptr<FirstTagViewDelegate> m_myDelegate;
    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<kit::ui::View> m_bottomLine;
    std::vector<std::shared_ptr<TagModel>> m_tagsArray;
    std::vector<std::shared_ptr<kit::ui::Button>> m_btnArray;
    std::vector<std::shared_ptr<kit::ui::Label>> m_lbArray;
    int64_t m_selectedIndex = 0;
    bool m_folded = true;
};
