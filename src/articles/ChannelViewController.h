#pragma once
// The article list screen of one channel, opened by a tapped channel label of an article row:
// titled with the channel's name, for the channel's id. For now it shows only its title; its list
// comes with the channel list work.

#include "MMViewController.h"

#include "kit/base/Value.h"

#include <cstdint>
#include <string>

class ChannelViewController : public MMViewController {
public:
    void setChannel_name(std::string name);
    const std::string& channel_name() const { return m_channel_name; }
    void setChannel_id(int64_t channelId) { m_channel_id = channelId; }
    int64_t channel_id() const { return m_channel_id; }

    // Pushes the list of a channel object ("channel_id", "channel_name") of an article, as the
    // article rows' channel tags open it.
    static void pushForChannel(const kit::Value& channel);

private:
    std::string m_channel_name;
    int64_t m_channel_id = 0;
};
