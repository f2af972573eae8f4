// The buy-link page's tip: once the shop's page has loaded, a yellow bar above the bottom bar tells
// the price the order will show, or that a Tmall item without a cart on its mobile page must be
// bought in the Taobao app or on a computer, or the goods item's own words; the middle part of the
// first three hands over.
#include "GoodsLinkViewController.h"

#include "NavUniPush.h"

#include "store/GoodsModel.h"
#include "store/ShopModel.h"
#include "widgets/BundlePicture.h"

#include "kit/services/AppURLOpener.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextLayout.h"

#include <cmath>
#include <cstdio>

using namespace kit::ui;

namespace {

// The goods item's words come from the server as HTML; they are shown as text, no page runs.
std::string textOfHTML(const std::string& html) {
    // A single flag drives the scan: bytes between '<' and '>' are dropped and the rest copied, so
    // "<b>New</b> item" gives "New item". Entities such as "&amp;" stay as written. UTF-8 text
    // passes whole, because neither bracket byte occurs inside a multibyte character.
    std::string text;
    bool inTag = false;
    for (char c : html) {
        if (c == '<') {
            inTag = true;
        } else if (c == '>') {
            inTag = false;
        } else if (!inTag) {
            text += c;
        }
    }
    return text;
}

// The three runs of one tip line. The middle run is drawn larger and in red, and its measured
// width sets the tap area.
struct LinkTipTexts {
    std::string before;
    std::string middle;
    std::string after;
};

LinkTipTexts linkTipTexts(GoodsLinkViewController::TipKind kind, const GoodsModel& goods) {
    switch (kind) {
    case GoodsLinkViewController::PriceTip:
        return {"拍下自动变为", GoodsLinkViewController::tipPriceText(goods.price), "元哦~"};
    case GoodsLinkViewController::TaobaoAppTip:
        return {"该商品需在", " 淘宝客户端 ", "抢购"};
    case GoodsLinkViewController::ComputerTip:
        return {"该商品需要在", " 电脑 ", "上抢购～"};
    // NoTip and DetailWordsTip have no fixed wording; showTipWithHtmlString returns early for the
    // first and takes its own branch for the second.
    default:
        return {};
    }
}

} // namespace

std::string GoodsLinkViewController::tipPriceText(double price) {
    char text[64];
    // The unrounded value decides the format, so 12.001 counts as a fraction and prints as " 12.00
    // ".
    if (price != std::floor(price)) {
        std::snprintf(text, sizeof text, " %.2f ", price);
    } else {
        std::snprintf(text, sizeof text, " %.0f ", price);
    }
    return text;
}

// The order of the tests is the priority: a missing cart outranks the price, and the price
// outranks the item's own words. Whether Taobao is installed only chooses between the two
// missing-cart tips.
GoodsLinkViewController::TipKind GoodsLinkViewController::tipKindFor(const GoodsModel& goods, const std::string& html,
                                                                     bool taobaoInstalled) {
    bool tmall = goods.shopModel && goods.shopModel->shopID == TmallShopID;
    // The cart is recognised by this exact text in the page's markup; other spacing or quoting
    // counts as no cart.
    if (tmall && html.find("\"cartEnable\":true") == std::string::npos) {
        return taobaoInstalled ? TaobaoAppTip : ComputerTip;
    }
    if (goods.priceFlag) {
        return PriceTip;
    }
    return goods.details_words.empty() ? NoTip : DetailWordsTip;
}

void GoodsLinkViewController::removeTipView() {
    if (m_tipView) {
        m_tipView->removeFromSuperview();
        m_tipView.reset();
    }
    m_tipKind = NoTip;
}

void GoodsLinkViewController::showTipWithHtmlString(const std::string& html) {
    // The old bar goes before the early returns, so a call that ends without a tip also clears the
    // one shown earlier.
    removeTipView();
    if (!m_curModel) {
        return;
    }
    TipKind kind = tipKindFor(*m_curModel, html, kit::AppURLOpener::shared()->canOpenURL("taobao://"));
    if (kind == NoTip) {
        return;
    }
    auto icon = std::make_shared<ImageView>(bundlePicture("wap_tip_r.png"));
    // The bar's height and the text's position are derived from this size, so a missing picture
    // still needs one.
    Size iconSize = icon->image() ? icon->image()->size() : Size{30, 30};
    double width = view()->bounds().width();
    double webBottom = m_webView ? m_webView->frame().maxY() : view()->bounds().height() - BottomBarHeight;
    double barHeight = iconSize.height + 5;
    // With a 30-point icon the bar is 35 high and starts 40 above the web view's bottom, which
    // leaves a 5-point gap below it.
    auto bar = std::make_shared<View>(Rect{0, webBottom - barHeight - 5, width, barHeight});
    bar->setBackgroundColor(Color::clear());

    // For a 35-point bar the box runs from 15 to 34, so the icon, starting at 0, rises above it.
    // The icon is therefore added to the bar: the box clips its own subviews.
    Rect boxFrame{5, 15, width - 10, barHeight - 16};
    auto box = std::make_shared<View>(boxFrame);
    box->setBackgroundColor(Color::fromRGB(242, 233, 155));
    box->setBorderWidth(1);
    box->setBorderColor(Color::fromRGB(242, 210, 58));
    box->setCornerRadius(5);
    box->setClipsToBounds(true);
    bar->addSubview(box);
    icon->setFrame({20, 0, iconSize.width, iconSize.height});
    bar->addSubview(icon);

    // On a 320-point page with a 30-point icon, the text starts at 55 and is 210 wide. It ends at
    // 265, 5 points before the close button at 270.
    Rect textFrame{icon->frame().maxX() + 5, boxFrame.minY(), width - icon->frame().maxX() - 60, boxFrame.height()};
    auto label = std::make_shared<Label>(textFrame);
    label->setBackgroundColor(Color::clear());
    if (kind == DetailWordsTip) {
        label->setFrame({textFrame.minX(), textFrame.minY() + 5, textFrame.width(), textFrame.height() - 5});
        label->setText(textOfHTML(m_curModel->details_words));
        label->setFont(Font::system(15));
        label->setNumberOfLines(2);
        bar->addSubview(label);
    } else {
        LinkTipTexts texts = linkTipTexts(kind, *m_curModel);
        TextAttributes plain;
        plain.font = Font::system(15);
        plain.color = Color::black();
        TextAttributes marked;
        marked.font = Font::system(18);
        marked.color = Color::fromRGB(228, 44, 49);
        AttributedString text;
        text.append(texts.before, plain);
        text.append(texts.middle, marked);
        text.append(texts.after, plain);
        label->setAttributedText(std::move(text));
        label->setNumberOfLines(2);
        label->setAdjustsFontSizeToFitWidth(true);
        bar->addSubview(label);

        // The tap area is placed over the middle run by measuring the first two runs. The sizes 15
        // and 18 must stay equal to those of the plain and marked attributes above.
        double x = textFrame.minX() + TextLayout::measureLine(texts.before, Font::system(15)).width;
        double middleWidth = TextLayout::measureLine(texts.middle, Font::system(18)).width;
        auto tap = Button::make(ButtonType::Custom, {x, boxFrame.minY(), middleWidth, boxFrame.height()});
        tap->setBackgroundColor(Color::clear());
        tap->setTag(kind);
        // The page owns the bar, the bar its buttons and each button its handler; a strong pointer
        // to the page here would close a cycle and keep them all alive.
        auto weak = weakSelf<GoodsLinkViewController>();
        tap->addTarget(ControlEvent::TouchUpInside, [weak, kind](Control&) {
            if (auto page = weak.lock()) {
                page->clickTipView(kind);
            }
        });
        bar->addSubview(tap);
    }

    auto close = Button::make(ButtonType::Custom, {width - 50, 15, 50, boxFrame.height()});
    close->setImage(bundlePicture("wap_tip_close.png"));
    auto weak = weakSelf<GoodsLinkViewController>();
    close->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto page = weak.lock()) {
            page->removeTipView();
        }
    });
    bar->addSubview(close);

    view()->addSubview(bar);
    // View and kind are set together, as removeTipView clears them together, so tipKind() matches
    // the bar on screen.
    m_tipView = bar;
    m_tipKind = kind;
}

std::string GoodsLinkViewController::taobaoHandOverURL(const std::string& goodsLink) {
    // Only a leading scheme is dropped: the app takes the rest of the link.
    constexpr std::string_view web = "http://";
    std::string rest = goodsLink.compare(0, web.size(), web) == 0 ? goodsLink.substr(web.size()) : goodsLink;
    return "taobao://" + rest + "&sche=zorvaplemo";
}

void GoodsLinkViewController::clickTipView(TipKind kind) {
    if (!m_curModel) {
        return;
    }
    if (kind == ComputerTip) {
        acroScreenAction();
    } else if (kind == TaobaoAppTip) {
        // The link is read at the time of the tap, so a newer record of the same item, put in
        // place by setCurModel, is the one used.
        kit::AppURLOpener::shared()->openURL(taobaoHandOverURL(m_curModel->goods_url_for_ios));
    }
}
