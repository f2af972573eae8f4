/*
 * Shows the confirmation-code guide once its view has loaded.
 */
#include "GetCodeViewController.h"

void GetCodeViewController::viewDidLoad() {
    UnionWebPage::viewDidLoad();
    buildPage("获得微商身份露米码", pageURL(PagePath, false));
}
