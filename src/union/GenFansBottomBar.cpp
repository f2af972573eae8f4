/*
 * Draws a bar of two or three tabs and reports the chosen one to a delegate. Setting the titles
 * builds the buttons and then runs the left tab's action, so the pictures must already be set, and
 * the delegate too if it is to hear that first choice. Taps take the same path: repaint every tab,
 * then notify.
 */
#include "GenFansBottomBar.h"

#include "widgets/BundlePicture.h"
#include "widgets/UIButton_Utils.h"

#include "kit/ui/Screen.h"

using namespace kit::ui;

namespace {

constexpr double TabButtonWidth = 100;
constexpr double TabButtonHeight = 50;
const Color BarGrey = Color::fromRGB(238, 238, 238);
const Color TopLineGrey = Color::fromRGB(178, 178, 178);
const Color SelectedRed = Color::fromRGB(216, 44, 53);

} // namespace

std::shared_ptr<GenFansBottomBar> GenFansBottomBar::initWithFrame(const Rect& frame) {
    return std::make_shared<GenFansBottomBar>(frame);
}

GenFansBottomBar::GenFansBottomBar(const Rect& frame) : View(frame) {
    setBackgroundColor(BarGrey);
}

void GenFansBottomBar::setTitleArray(std::vector<std::string> titles) {
    m_titleArray = std::move(titles);
    double width = bounds().size.width;
    m_topLine = std::make_shared<ImageView>(Rect{0, 0, width, 0.5});
    m_topLine->setBackgroundColor(TopLineGrey);
    addSubview(m_topLine);
    if (m_titleArray.size() == 3) {
        // Centres each button in its third: a width of 375 gives an inset of 12.5 and buttons at
        // 12.5, 137.5 and 262.5.
        double inset = (width / 3 - TabButtonWidth) / 2;
        m_leftBtn = makeButton({inset, 0, TabButtonWidth, TabButtonHeight}, LeftTab);
        m_midBtn = makeButton({width / 3 + inset, 0, TabButtonWidth, TabButtonHeight}, MiddleTab);
        m_rightBtn = makeButton({2 * width / 3 + inset, 0, TabButtonWidth, TabButtonHeight}, RightTab);
    } else {
        createUI();
    }
    btnAction(*m_leftBtn);
}

// Places two tabs 30 to either side of the screen's centre: at width 375 they start at 57.5 and
// 217.5.
void GenFansBottomBar::createUI() {
    double half = Screen::current().applicationFrame().size.width / 2;
    m_leftBtn = makeButton({half - 130, 0, TabButtonWidth, TabButtonHeight}, LeftTab);
    m_rightBtn = makeButton({half + 30, 0, TabButtonWidth, TabButtonHeight}, RightTab);
}

std::shared_ptr<Button> GenFansBottomBar::makeButton(const Rect& frame, int64_t tag) {
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setTag(tag);
    // sharedSelf needs the bar to be owned by a shared_ptr already, so tabs cannot be built in the
    // constructor.
    button->addTarget(ControlEvent::TouchUpInside, sharedSelf<GenFansBottomBar>(), &GenFansBottomBar::btnAction);
    addSubview(button);
    return button;
}

void GenFansBottomBar::btnAction(Control& button) {
    repaint(button.tag());
    if (auto delegate = m_delegate.lock()) {
        delegate->itemSelected(button.tag());
    }
}

void GenFansBottomBar::repaint(int64_t selected) {
    // The left tab shows the first entries, the middle one the second, the right one the last.
    if (m_leftBtn) {
        paint(*m_leftBtn, 0, selected == LeftTab);
    }
    if (m_midBtn) {
        paint(*m_midBtn, 1, selected == MiddleTab);
    }
    if (m_rightBtn) {
        // The last entry is counted from the titles, so picture lists need the same length. The
        // check for no titles keeps 0 - 1 from wrapping round.
        paint(*m_rightBtn, m_titleArray.empty() ? 0 : m_titleArray.size() - 1, selected == RightTab);
    }
}

// An entry beyond a list's end becomes an empty name or title, and an empty name means no picture.
void GenFansBottomBar::paint(Button& button, size_t entry, bool selected) {
    const auto& pictures = selected ? m_highImgArray : m_imgArray;
    std::string picture = entry < pictures.size() ? pictures[entry] : std::string();
    std::string title = entry < m_titleArray.size() ? m_titleArray[entry] : std::string();
    UIButton_Utils::setImage(button, picture.empty() ? nullptr : bundlePicture(picture), title);
    if (selected) {
        UIButton_Utils::setTitleColor(button, SelectedRed);
    }
}
