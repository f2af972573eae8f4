/*
 * Builds a small underlined tag and keeps its text and line in one colour. initWithTagModel() is
 * the way to make one: the constructor alone leaves the label and line null, and buildParts() has
 * to run before a tag or colour is set. Later night-mode changes arrive through the observer and
 * recolour both parts.
 */
#include "GoodsCellTagButton.h"

#include "GoodsTemplateLayout.h"
#include "NightModeObserver.h"

#include "store/TagModel.h"
#include "widgets/Utils.h"

using namespace kit::ui;

namespace {

const Color DayColor = Color::fromRGB(255, 192, 0);
const Color NightColor = Color::fromRGB(92, 92, 92);
const Color WeakColor = Color::fromRGB(123, 123, 123);

} // namespace

std::shared_ptr<GoodsCellTagButton> GoodsCellTagButton::initWithTagModel(std::shared_ptr<TagModel> tag) {
    // The width is fixed here from the tag; a later setTagModel() changes the text but not the
    // size.
    double width = tag ? tag->nameWidth : 0;
    auto button = std::make_shared<GoodsCellTagButton>(Rect{0, 0, width, Height});
    button->buildParts();
    button->setTagModel(std::move(tag));
    return button;
}

GoodsCellTagButton::GoodsCellTagButton(const Rect& frame) : Control(frame) {
    // The callback captures this, so its token is a member and goes when the button goes.
    m_nightModeObserver = observeNightMode([this](bool night) { changeNightMode(night); });
}

void GoodsCellTagButton::buildParts() {
    Rect bounds = this->bounds();
    m_titleLabel = std::make_shared<Label>(bounds);
    m_titleLabel->setFont(Font::system(10));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setAdjustsFontSizeToFitWidth(true);
    m_titleLabel->setMinimumScaleFactor(goods_layout::ShrinkLimit);
    m_titleLabel->setBackgroundColor(Color::clear());
    addSubview(m_titleLabel);

    // With a height of 20 the line lies at y = 15, inset by 2 on either side.
    m_bottomLine = std::make_shared<ImageView>(Rect{2, bounds.height() - 5, bounds.width() - 4, 0.5});
    addSubview(m_bottomLine);
    changeNightMode(Utils::getNightModeStatus());
}

void GoodsCellTagButton::setTagModel(std::shared_ptr<TagModel> tag) {
    m_tagModel = std::move(tag);
    m_titleLabel->setText(m_tagModel ? m_tagModel->tagName : std::string());
}

std::string GoodsCellTagButton::displayedText() const {
    return m_titleLabel->text();
}

// Call it after the button is built, because buildParts() ends by setting the day or night colour.
// Passing false clears the flag and leaves the current colour until the next changeNightMode().
void GoodsCellTagButton::setShoWeak(bool weak) {
    m_shoWeak = weak;
    if (weak) {
        setColor(WeakColor);
    }
}

void GoodsCellTagButton::changeNightMode(bool night) {
    setColor(night ? NightColor : DayColor);
}

void GoodsCellTagButton::setColor(const Color& color) {
    m_titleLabel->setTextColor(color);
    m_bottomLine->setBackgroundColor(color);
}
