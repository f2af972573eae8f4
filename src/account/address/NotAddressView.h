#pragma once
// The empty-list view of the address chooser and the address management: a picture and
// "你还没有设置收货地址哦" / "赶紧添加吧", 200 high, its top 130 above the middle of the screen.

#include "kit/ui/View.h"

#include <memory>

class NotAddressView : public kit::ui::View {
public:
    // Placed over the middle of `screenView`.
    static std::shared_ptr<NotAddressView> initInView(const kit::ui::View& screenView);
    explicit NotAddressView(const kit::ui::Rect& frame);
};
