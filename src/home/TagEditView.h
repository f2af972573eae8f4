#pragma once
// The channel editor the home page slides in under the channel strip: my channels (the home
// page's tabs, in order) on top, a caption, then the channels left out, each a tile that edits by
// itself (TagTouchView). The editor builds the tiles from the stored lists, switches edit mode for
// all of them, and hands three events to the home page: a channel was chosen, a long press
// started edit mode, the editor was swiped away. The home page applies what the tiles left in the
// two arrays when it closes the editor through the strip or a chosen channel.

#include "TagTouchView.h"

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

#include <functional>
#include <memory>
#include <vector>

class TagModel;

class TagEditView : public kit::ui::View {
public:
    using Tags = std::vector<std::shared_ptr<TagModel>>;
    static constexpr const char* CaptionText = "   点击添加频道";

    static std::shared_ptr<TagEditView> initWithFrame(const kit::ui::Rect& frame);
    explicit TagEditView(const kit::ui::Rect& frame);

    // Builds every tile from the stored lists: the chosen tags (every cached channel when none are
    // stored) and the tags left out.
    void show();
    void tagIsEdit(bool isEdit);
    // A long press on a movable tile of my channels.
    void startEditAction();
    void selectTagModel(const std::shared_ptr<TagModel>& tag, bool marked);
    void handleSwipeFrom(kit::ui::GestureRecognizer& recognizer);
    // Rows of my channels as shown + 1.
    size_t array2StartY() const;

    void setSelectTagModelBlock(std::function<void(const std::shared_ptr<TagModel>&, bool)> block) {
        m_selectTagModelBlock = std::move(block);
    }
    void setStartEdit(std::function<void()> block) { m_startEdit = std::move(block); }
    void setEndEdit(std::function<void()> block) { m_endEdit = std::move(block); }

    // The channels of each group as the tiles left them.
    Tags chosenTags() const;
    Tags leftTags() const;
    const TagTouchView::Tiles& viewArr1() const { return *m_viewArr1; }
    const TagTouchView::Tiles& viewArr2() const { return *m_viewArr2; }
    const Tags& modelArr1() const { return m_modelArr1; }
    const std::shared_ptr<kit::ui::ScrollView>& contentView() const { return m_contentView; }
    const std::shared_ptr<kit::ui::Label>& titleLabel2() const { return m_titleLabel2; }
    const std::shared_ptr<kit::ui::ImageView>& nightCover() const { return m_nightCover; }

private:
    void build();
    void buildCaption();
    std::shared_ptr<TagTouchView> makeTile(const kit::ui::Rect& frame, bool marked);

    std::shared_ptr<kit::ui::ScrollView> m_contentView;
    std::shared_ptr<kit::ui::Label> m_titleLabel2;
    Tags m_modelArr1;
    std::shared_ptr<TagTouchView::Tiles> m_viewArr1 = std::make_shared<TagTouchView::Tiles>();
    std::shared_ptr<TagTouchView::Tiles> m_viewArr2 = std::make_shared<TagTouchView::Tiles>();
    std::function<void(const std::shared_ptr<TagModel>&, bool)> m_selectTagModelBlock;
    std::function<void()> m_startEdit;
    std::function<void()> m_endEdit;
    std::shared_ptr<kit::ui::SwipeGestureRecognizer> m_swipe;
    std::shared_ptr<kit::ui::ImageView> m_nightCover;
};
