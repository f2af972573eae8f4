/*
 * Lays out a fixed page in two blocks: a head stacked downward from the top and a foot that is
 * measured first and then placed from the bottom edge. Two file-local helpers make a centred text
 * line and a centred picture, and each piece below the first takes its top from the frame of the
 * piece before it. Changing one height or gap therefore shifts what follows it in that block.
 */
#include "AboutUSViewController.h"

#include "widgets/BundlePicture.h"
#include "widgets/UIImageView_SeperateLine.h"
#include "widgets/Utils.h"

#include "kit/base/PackageInfo.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

using namespace kit::ui;

namespace {

// The label spans `width` and is 4 points taller than its font, so a 16-point line takes 20 points
// of the stack.
std::shared_ptr<Label> aboutLine(double y, double width, const std::string& text, double fontSize,
                                 const Color& colour) {
    auto label = std::make_shared<Label>(Rect{0, y, width, fontSize + 4});
    label->setBackgroundColor(Color::clear());
    label->setFont(Font::system(fontSize));
    label->setTextColor(colour);
    label->setTextAlignment(TextAlignment::Center);
    label->setText(text);
    return label;
}

// A bundle picture centred across `width` with its top at `y`.
std::shared_ptr<ImageView> pictureCentredAcross(const std::string& name, double y, double width) {
    ImagePtr picture = bundlePicture(name);
    // Without a picture the view has no size but still has a frame, so the pieces under it can be
    // placed.
    Size size = picture ? picture->size() : Size{};
    auto view = std::make_shared<ImageView>(Rect{(width - size.width) / 2, y, size.width, size.height});
    view->setImage(picture);
    return view;
}

} // namespace

void AboutUSViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle(Title);
    view()->setBackgroundColor(Color::fromRGB(239, 239, 244));
    buildHead();
    buildFoot();
    // Added after both blocks so that the night cover lies over them.
    if (Utils::getNightModeStatus()) {
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

void AboutUSViewController::buildHead() {
    double width = viewWidth();
    auto code = pictureCentredAcross("QR_about.png", 18, width);
    view()->addSubview(code);
    auto name = aboutLine(code->frame().maxY() + 12, width, AppName, 16, Color::black());
    view()->addSubview(name);
    // Stays empty without package info; the line keeps its height, so the separator and logo do
    // not move.
    std::string version;
    if (auto info = kit::PackageInfo::shared()) {
        version = info->shortVersion();
    }
    auto versionLabel = aboutLine(name->frame().maxY() + 10, width, version, 16, Color::black());
    view()->addSubview(versionLabel);
    auto separator =
        UIImageView_SeperateLine::briefSeperateLineWithFrame({40, versionLabel->frame().maxY() + 30, width - 80, 0.5});
    view()->addSubview(separator);
    view()->addSubview(pictureCentredAcross("about_logo.png", separator->frame().maxY() + 29, width));
}

void AboutUSViewController::buildFoot() {
    double width = viewWidth();
    Color grey = Color::fromRGB(85, 85, 85);
    auto weibo = aboutLine(0, width, WeiboLine, 12, grey);
    auto notice = aboutLine(weibo->frame().maxY() + 18, width, RightsNotice, 12, grey);
    double height = notice->frame().maxY();
    // Two 16-point lines with 18 between them make a block 50 points high, so its top lies 135
    // points above the bottom edge and 85 stay free below it.
    auto block = std::make_shared<View>(Rect{0, viewHeight() - 85 - height, width, height});
    block->setBackgroundColor(Color::clear());
    block->setAutoresizingMask(Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleWidth);
    block->addSubview(weibo);
    block->addSubview(notice);
    view()->addSubview(block);
}
