#include "SortViewController.h"

void SortViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle(Title);
}
