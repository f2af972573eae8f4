#pragma once
// The app's screens that show a web page, opened in the running window as the app opens them: the
// shop page of a goods item, an article and the union's join page. Each returns once the screen's
// view has loaded (its page is then on its way), or null when it did not come.

#include <memory>
#include <string>

class CheckViewController;
class DiscoverInfoVC;
class GoodsLinkViewController;

namespace desktoptest {

// The buy-link page of a goods item still on sale from the shop 小鹿家, whose page is `pageURL`,
// opened as a goods list opens it.
std::shared_ptr<GoodsLinkViewController> openShopPage(const std::string& pageURL);

// Article 7001, the oldest of the welfare channel, pushed on its screen.
std::shared_ptr<DiscoverInfoVC> openArticle();

// The union's join page for a user who is no member yet, pushed.
std::shared_ptr<CheckViewController> openJoinPage();

} // namespace desktoptest
