// The buy-link page's goods actions: the action panel, the watch flow, the QQ-group offer and
// sharing.
#include "GoodsLinkViewController.h"

void GoodsLinkViewController::navRightButtonAction() {}

void GoodsLinkViewController::joinQunAction() {}
