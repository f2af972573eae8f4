#include "MineViewController.h"

void MineViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle(Title);
}
