/*
 * Shows one channel's articles by handing the channel id to an ArticleListTable placed in its own
 * view. The id is read once, when the view loads, so it must be set before then, as pushForChannel
 * does; the name may change later, since its setter also updates the title.
 */
#include "ChannelViewController.h"

#include "ArticleListTable.h"

#include "AppDelegate.h"
#include "widgets/Utils.h"

#include "kit/ui/NavigationController.h"

using namespace kit::ui;

void ChannelViewController::setChannel_name(std::string name) {
    m_channel_name = std::move(name);
    setTitle(m_channel_name);
}

void ChannelViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle(m_channel_name);
    initUI();
}

void ChannelViewController::initUI() {
    double width = viewWidth();
    double height = viewHeight();
    m_list = ArticleListTable::create(m_channel_id);
    // The table starts half a point outside the left edge, and its right edge still falls on the
    // view's width.
    m_list->initUI(*view(), {-0.5, 0.5, width + 0.5, height - 0.5}, view()->frame());
    auto line = std::make_shared<View>(Rect{0, 0, width, 0.5});
    line->setBackgroundColor(Color::fromRGB(228, 228, 228));
    m_list->tableView()->setTableFooterView(line);
    if (Utils::getNightModeStatus()) {
        view()->setBackgroundColor(Color::fromRGB(43, 43, 43));
    }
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
