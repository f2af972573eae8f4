/*
 * Builds three labels in one grey style, with empty frames, as subviews; a second call would add
 * another three.
 */
#include "ShowNumberView.h"

#include "widgets/UILabel_Utils.h"

using namespace kit::ui;

void ShowNumberView::initUI() {
    auto label = [this] {
        auto made = UILabel_Utils::defLabelWithFrame<Label>(Rect{}, Font::system(11));
        made->setTextColor(Color::fromRGB(116, 116, 116));
        addSubview(made);
        return made;
    };
    m_readLabel = label();
    m_readNum = label();
    m_collectLabel = label();
}
