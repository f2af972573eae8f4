#include "ExchRecodViewController.h"

#include "kit/ui/Color.h"
#include "kit/ui/View.h"

void ExchRecodViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle("兑换记录");
    view()->setBackgroundColor(kit::ui::Color::fromRGB(239, 239, 244));
}
