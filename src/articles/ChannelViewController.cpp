#include "ChannelViewController.h"

#include "AppDelegate.h"

#include "kit/ui/NavigationController.h"

void ChannelViewController::setChannel_name(std::string name) {
    m_channel_name = std::move(name);
    setTitle(m_channel_name);
}

void ChannelViewController::pushForChannel(const kit::Value& channel) {
    auto app = AppDelegate::current();
    if (!app || !app->nav()) {
        return;
    }
    auto screen = std::make_shared<ChannelViewController>();
    screen->setChannel_name(kit::readText(channel, "channel_name"));
    screen->setChannel_id(kit::readInteger(channel, "channel_id"));
    app->nav()->pushViewController(screen, true);
}
