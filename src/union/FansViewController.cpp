/*
 * Shows the union's help page once its view has loaded.
 */
#include "FansViewController.h"

void FansViewController::viewDidLoad() {
    UnionWebPage::viewDidLoad();
    buildPage("为什么要加入微商联盟", pageURL(PagePath, false));
}
