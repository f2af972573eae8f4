#pragma once
// The full-screen reminder that announces a tag newly added to the user's tag bar, laid over the
// root screen when the home page finds one. Showing a tag records it under "RemindedTags", so each
// tag is announced once; the view takes itself away when the user closes it or goes on to the
// tag's goods feed.

#include "kit/ui/View.h"

#include <functional>
#include <memory>

class TagModel;

namespace kit::ui {
class Button;
class ImageView;
class Label;
} // namespace kit::ui

class NewTagView : public kit::ui::View {
public:
    // Called just before the view leaves: true after the close button, false after "go".
    using RemoveBlock = std::function<void(bool closed)>;

    static std::shared_ptr<NewTagView> initWithFrame(const kit::ui::Rect& frame);
    explicit NewTagView(const kit::ui::Rect& frame);

    void setRemindTag(std::shared_ptr<TagModel> tag);
    const std::shared_ptr<TagModel>& remindTag() const { return m_remindTag; }
    void setRemoveNewTagView(RemoveBlock block) { m_removeNewTagView = std::move(block); }

    void closeAction();
    void goAction();

    const std::shared_ptr<kit::ui::View>& contentView() const { return m_contentView; }
    const std::shared_ptr<kit::ui::ImageView>& qmImageView() const { return m_qmImageView; }
    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<kit::ui::Button>& closeButton() const { return m_closeButton; }
    const std::shared_ptr<kit::ui::Button>& goButton() const { return m_goButton; }

    // Whether the tag of `tagID` was announced already.
    static bool wasReminded(int64_t tagID);

private:
    void build();
    void leave(bool closed);
    // The badge under the name: 20 points wider than the name, centred.
    void sizeBadge();

    std::shared_ptr<TagModel> m_remindTag;
    RemoveBlock m_removeNewTagView;
    std::shared_ptr<kit::ui::View> m_contentView;
    std::shared_ptr<kit::ui::ImageView> m_qmImageView;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::Button> m_closeButton;
    std::shared_ptr<kit::ui::Button> m_goButton;
};
