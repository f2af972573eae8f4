/*
 * Sets the screen's title once the base class has loaded its view.
 */
#include "AlertViewController.h"

void AlertViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle("开抢提醒");
}
