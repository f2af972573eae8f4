/*
 * Lays out the exchange code page from a CreditModel as one scrolling column. viewDidLoad chains
 * the builders: each takes the y where it starts and returns the y where the next one continues,
 * and the last result sets the scroll height. m_showRt decides whether the success header comes
 * first. The exchange and that flag therefore have to be set before the view loads, since the
 * labels are filled once and not refreshed later. Loading also requests the user's info and posts
 * a notification.
 */
#include "IntExcViewController.h"

#include "BundlePicture.h"
#include "CreditColors.h"
#include "CreditModel.h"
#include "UIButton_Utils.h"
#include "UIImageView_SeperateLine.h"
#include "UIImageView_WebCache.h"
#include "UILabel_Utils.h"
#include "Utils.h"
#include "net/state/MMUserInfoManager.h"

#include "kit/base/AppContext.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/ScrollView.h"

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

namespace {

constexpr double InfoColumnX = 150;

} // namespace

void IntExcViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    MMUserInfoManager::sharedPaser()->getUserInfo();
    // An invisible view stands in as the right bar item and takes up 30 by 40 there.
    auto spacer = std::make_shared<kit::ui::View>(Rect{0, 0, 30, 40});
    spacer->setBackgroundColor(Color::clear());
    navigationItem().setRightBarButtonItem(kit::ui::BarButtonItem::withCustomView(spacer));
    setTitle(m_exchange ? m_exchange->detail : "");
    view()->setBackgroundColor(Color::white());
    m_contentView = std::make_shared<kit::ui::ScrollView>(view()->bounds());
    m_contentView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    view()->addSubview(m_contentView);
    // The builders below dereference m_exchange without a check, so a page opened without an
    // exchange gets an empty record and shows blank texts.
    if (!m_exchange) {
        m_exchange = std::make_shared<CreditModel>();
    }
    double width = m_contentView->bounds().width();
    // The header's result is where the gift block begins. Its line sits at 110 and is 0.5 high, so
    // with the usual 20 below it the gift starts at 130.5; without the header it starts at 20.
    double top = m_showRt ? buildSuccessHeader(width) : 20;
    double buttonBottom = buildGift(width, top);
    double bottom = buildUseText(width, buttonBottom);
    m_contentView->setContentSize({width, bottom + 5});
    kit::AppContext::current().notifications().post("GetUserTaskList");
    // Added last so that the night-mode view lies over the content.
    if (Utils::getNightModeStatus()) {
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

double IntExcViewController::buildSuccessHeader(double width) {
    auto picture = std::make_shared<kit::ui::ImageView>(Rect{20, 20, 66, 66});
    picture->setContentMode(kit::ui::ContentMode::ScaleAspectFit);
    picture->setImage(bundlePicture("exc_success.png"));
    auto done = UILabel_Utils::defLabelWithFrame({96, 20, 280, 30}, Font::system(18));
    done->setTextColor(credit_colors::brandRed());
    done->setText("恭喜你，兑换成功！");
    auto hint = UILabel_Utils::defLabelWithFrame({96, 50, 200, 50}, Font::system(13));
    hint->setTextColor(Color::fromRGB(166, 166, 166));
    hint->setText("在我的积分记录中，可看到所有的兑换记录哦");
    auto line = UIImageView_SeperateLine::briefSeperateLineWithFrame({0, 110, width, 0.5});
    for (const auto& part :
         {std::static_pointer_cast<kit::ui::View>(picture), std::static_pointer_cast<kit::ui::View>(done),
          std::static_pointer_cast<kit::ui::View>(hint), std::static_pointer_cast<kit::ui::View>(line)}) {
        m_contentView->addSubview(part);
    }
    return line->frame().maxY() + 20;
}

double IntExcViewController::buildGift(double width, double top) {
    // The text column starts at InfoColumnX, 150, and leaves 20 on the right. On a width of 320 it
    // is 150 wide and ends at 300.
    double textWidth = width - 170;
    auto picture = std::make_shared<kit::ui::ImageView>(Rect{20, top, 120, 120});
    picture->setContentMode(kit::ui::ContentMode::ScaleAspectFit);
    picture->setBackgroundColor(Color::clear());
    UIImageView_WebCache::setImageWithURL(picture, m_exchange->image, nullptr);
    m_contentView->addSubview(picture);

    Font nameFont = Font::system(16);
    // The label's height is measured from the text at the column width, plus 10 to spare. What
    // follows hangs on its bottom edge, so a name that wraps pushes the code and the button down.
    auto name = UILabel_Utils::defLabelWithFrame(
        {InfoColumnX, top, textWidth,
         Utils::sizeWithString(m_exchange->detail, {textWidth, 300}, nameFont).height + 10},
        nameFont);
    name->setText(m_exchange->detail);
    m_contentView->addSubview(name);

    Font codeFont = Font::system(14);
    // The caption and its line break belong to the label only. copyExcAction reads wcode again, so
    // they do not reach the pasteboard.
    std::string code = "兑换码：\n" + m_exchange->wcode;
    m_codeLabel = UILabel_Utils::defLabelWithFrame({InfoColumnX, name->frame().maxY() + 5, textWidth,
                                                    Utils::sizeWithString(code, {textWidth, 300}, codeFont).height},
                                                   codeFont);
    m_codeLabel->setText(code);
    m_contentView->addSubview(m_codeLabel);

    m_copyButton =
        kit::ui::Button::make(kit::ui::ButtonType::Custom, {InfoColumnX, m_codeLabel->frame().maxY() + 5, 100, 25});
    m_copyButton->setBackgroundColor(credit_colors::brandRed());
    m_copyButton->setCornerRadius(6);
    m_copyButton->setClipsToBounds(true);
    m_copyButton->titleLabel()->setFont(Font::system(15));
    m_copyButton->setTitle("复制兑换码");
    // The page holds the button and the button holds this handler. A strong pointer here would
    // close the circle and keep the page alive.
    auto weak = weakSelf<IntExcViewController>();
    UIButton_Utils::addTarget(*m_copyButton, [weak](kit::ui::Control&) {
        if (auto page = weak.lock()) {
            page->copyExcAction();
        }
    });
    m_contentView->addSubview(m_copyButton);
    return m_copyButton->frame().maxY();
}

// Starts 20 below the copy button with a separator, then stacks the heading and the usage text.
// The returned bottom, plus 5, becomes the scroll view's content height, so a view added below the
// text has to be included in it.
double IntExcViewController::buildUseText(double width, double top) {
    double textWidth = width - 40;
    auto line = UIImageView_SeperateLine::briefSeperateLineWithFrame({0, top + 20, width, 0.5});
    m_contentView->addSubview(line);
    auto heading = UILabel_Utils::defLabelWithFrame({20, line->frame().maxY() + 5, textWidth, 20}, Font::system(16));
    heading->setText("详情");
    m_contentView->addSubview(heading);
    // Measured in the heading's font and shown a size smaller, so the text always fits.
    auto use = UILabel_Utils::defLabelWithFrame(
        {20, heading->frame().maxY(), textWidth,
         Utils::sizeWithString(m_exchange->useDesc, {textWidth, 3000}, Font::system(16)).height},
        Font::system(15));
    use->setText(m_exchange->useDesc);
    m_contentView->addSubview(use);
    return use->frame().maxY();
}

void IntExcViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    // The page may be shown outside a navigation controller, in which case there is no bar to
    // bring back.
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
    }
}

void IntExcViewController::copyExcAction() {
    // The method is public and can run before viewDidLoad has put in the empty record, hence the
    // check for null.
    Utils::copyToPasteboard(m_exchange ? m_exchange->wcode : "", true);
}
