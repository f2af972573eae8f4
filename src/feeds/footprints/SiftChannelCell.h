#pragma once
// A row of up to three channels as picture buttons (SiftChannelBtn); a tapped channel opens its
// goods list, sub-channels included, through the goods router.

#include "kit/ui/TableViewCell.h"

#include <memory>
#include <vector>

class ChannelModel;
class SiftChannelBtn;

class SiftChannelCell : public kit::ui::TableViewCell {
public:
    using Channels = std::vector<std::shared_ptr<ChannelModel>>;

    static constexpr size_t ButtonCount = 3;
    static constexpr double ButtonHeight = 104;

    static std::shared_ptr<SiftChannelCell> make(std::string reuseIdentifier = {});
    explicit SiftChannelCell(std::string reuseIdentifier = {});

    // Button i shows channel i; buttons without a channel hide.
    void setChannelArray(Channels channels);
    const Channels& channelArray() const { return m_channelArray; }
    void didSelectChannel(const SiftChannelBtn& button);

    const std::vector<std::shared_ptr<SiftChannelBtn>>& siftBtnArray() const { return m_siftBtnArray; }

private:
    void build();

    Channels m_channelArray;
    std::vector<std::shared_ptr<SiftChannelBtn>> m_siftBtnArray;
};
