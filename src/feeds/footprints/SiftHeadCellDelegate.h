#pragma once
// What the host of the channel sift table answers for a channel row's two touch areas: its title
// (open the channel's goods list) and its arrow (fold or unfold the channel's sub-channels).

class SiftHeadCell;

class SiftHeadCellDelegate {
public:
    virtual ~SiftHeadCellDelegate() = default;
    virtual void selectedAction(SiftHeadCell& /*cell*/) {}
    // True when the tapped channel is now unfolded.
    virtual bool foldActtion(SiftHeadCell& /*cell*/) { return false; }
};
