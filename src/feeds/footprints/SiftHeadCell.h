#pragma once
// A channel row of the channel sift table: the channel's title and its number of goods on sale,
// and a fold arrow that turns over while the channel shows its sub-channels. The title area opens
// the channel's goods list, the arrow area folds; both go to the table's host.

#include "SiftHeadCellDelegate.h"

#include "kit/ui/Control.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>

class ChannelModel;

class SiftHeadCell : public kit::ui::TableViewCell {
public:
    static constexpr const char* Identifier = "SiftHeadCell";
    static constexpr const char* ArrowPicture = "sift_channel_arrow.png";
    // The unfolded arrow's turn: just short of a half turn.
    static constexpr double UnfoldedAngle = 3.1384510609362035;
    static constexpr double FoldDuration = 0.2;

    static std::shared_ptr<SiftHeadCell> make();
    SiftHeadCell();

    void setChannel(std::shared_ptr<ChannelModel> channel);
    const std::shared_ptr<ChannelModel>& channel() const { return m_channel; }
    void setDelegate(std::weak_ptr<SiftHeadCellDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<SiftHeadCellDelegate> delegate() const { return m_delegate.lock(); }
    // Turns the arrow for the unfolded or folded channel.
    void foldImageAction(bool unfolded);
    // The title area and the arrow area.
    void selectAction();
    void menuAction();

    const std::shared_ptr<kit::ui::Label>& lbTitle() const { return m_lbTitle; }
    const std::shared_ptr<kit::ui::Label>& lbNum() const { return m_lbNum; }
    const std::shared_ptr<kit::ui::ImageView>& imgView() const { return m_imgView; }
    const std::shared_ptr<kit::ui::Control>& titleArea() const { return m_titleArea; }
    const std::shared_ptr<kit::ui::Control>& arrowArea() const { return m_arrowArea; }

private:
    void build();

    std::shared_ptr<ChannelModel> m_channel;
    std::weak_ptr<SiftHeadCellDelegate> m_delegate;
    std::shared_ptr<kit::ui::Label> m_lbTitle;
    std::shared_ptr<kit::ui::Label> m_lbNum;
    std::shared_ptr<kit::ui::ImageView> m_imgView;
    std::shared_ptr<kit::ui::Control> m_titleArea;
    std::shared_ptr<kit::ui::Control> m_arrowArea;
};
