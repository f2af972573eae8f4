#include "ChannelViewController.h"

void ChannelViewController::setChannel_name(std::string name) {
    m_channel_name = std::move(name);
    setTitle(m_channel_name);
}
