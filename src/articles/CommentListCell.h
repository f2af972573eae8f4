#pragma once
// A row of a comment list: the commenter's picture and name, the comment, its floor and time, and a
// like button with its count. It shows one fixed sample comment whatever it is given; the like
// button asks for a login, then plays its pulse without telling the server.

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <any>
#include <memory>
#include <string>

class CommentListCell : public kit::ui::TableViewCell {
public:
    static constexpr const char* PulseKey = "zanScale";

    explicit CommentListCell(kit::ui::TableViewCellStyle style = kit::ui::TableViewCellStyle::Default,
                             std::string reuseIdentifier = "CommentListCell");

    // Keeps the comment (not read) and shows the sample content.
    void setCommentModel(std::any commentModel);
    const std::any& commentModel() const { return m_commentModel; }
    void zanAction();

    const std::shared_ptr<kit::ui::ImageView>& faceImg() const { return m_faceImg; }
    const std::shared_ptr<kit::ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<kit::ui::Label>& contentlabel() const { return m_contentlabel; }
    const std::shared_ptr<kit::ui::Label>& layerNumlabel() const { return m_layerNumlabel; }
    const std::shared_ptr<kit::ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<kit::ui::Label>& zanCountLabel() const { return m_zanCountLabel; }
    const std::shared_ptr<kit::ui::Button>& zanButton() const { return m_zanButton; }

private:
    std::any m_commentModel;
    std::shared_ptr<kit::ui::ImageView> m_faceImg;
    std::shared_ptr<kit::ui::Label> m_nameLabel;
    std::shared_ptr<kit::ui::Label> m_contentlabel;
    std::shared_ptr<kit::ui::Label> m_layerNumlabel;
    std::shared_ptr<kit::ui::Label> m_timeLabel;
    std::shared_ptr<kit::ui::Label> m_zanCountLabel;
    std::shared_ptr<kit::ui::Button> m_zanButton;
};
