#pragma once
// The gift's three texts under their headings ("商品信息", "兑换规则", "注意事项"), as the physical
// gift page, the exchange confirmation, the success page and an exchange record's page show them.
// The caller makes it 1 high, fills it once and reads its frame to place what follows.

#include "kit/ui/View.h"

#include <string>

class EntityInfoView : public kit::ui::View {
public:
    explicit EntityInfoView(const kit::ui::Rect& frame);

    // Lays out the headings and texts and sets the view's height to fit them.
    void setGiftInfo(const std::string& giftInfo, const std::string& useRule, const std::string& userDesc);
};
