/*
 * Builds the invitation page from a task model, fetches the user's code and hands an invitation
 * with it to the share manager. The page is laid out from top to bottom, each part starting at the
 * bottom the one before it reports. The code is the state the actions share: while it is empty,
 * copying asks for it again and sharing is refused. The share sheet lives from the tap that opens
 * it until the panel has finished dismissing it.
 */
#include "CreTaskInviteViewController.h"

#include "AppConfig.h"
#include "CreditColors.h"
#include "MMHTTPRequest.h"
#include "OpenOAuthManager.h"
#include "ShareView.h"
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"

#include <nlohmann/json.hpp>

using kit::ui::Rect;

namespace {

constexpr double InvitePageLeft = 10;
constexpr const char* Fetching = "获取中";

} // namespace

std::string CreTaskInviteViewController::invitationText(const std::string& code, int64_t shareType) {
    // Setting the bit of value 2 lets one comparison catch two share types: QZone itself and the
    // type whose value is 2 less. Both get the short text, which has no download address; the
    // others get the long one with the configured address.
    if ((shareType | 2) == OpenOAuthManager::QZone) {
        return "露米购物助手 注册邀请码：" + code + "。海量代金券等你拿";
    }
    return "露米购物助手 注册邀请码：" + code +
           "。注册“露米购物助手”即享以下特权：1. 限时抄底价 2. 海量代金券 … 你懂的，赶紧来下载注册吧。" +
           AppConfig::shared()->value("app_download_url");
}

void CreTaskInviteViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    // A page opened without a task gets a default one, so the code below and reset can use m_task
    // unchecked.
    if (!m_task) {
        m_task = std::make_shared<TaskModel>();
    }
    buildPage(m_task);
    m_contentView = makeContentView(Rect{15, 0, viewWidth() - 30, viewHeight()});
    view()->addSubview(m_contentView);

    // The order matters: the heading is placed under m_doneLabel, which buildHead makes, and
    // buildCode returns the bottom from which buildInvite goes on.
    buildHead();
    double headingBottom = addRulesHeading(*m_contentView, InvitePageLeft, m_doneLabel->frame().maxY(), viewWidth());
    buildInvite(buildCode(headingBottom));

    // Requested after the layout, because the reply writes into m_cotLabel.
    getInviteCode();
    auto weak = weakSelf<CreTaskInviteViewController>();
    m_inviteObserver =
        kit::AppContext::current().notifications().addObserver("InviteFriend", [weak](const kit::Notification&) {
            if (auto page = weak.lock()) {
                page->reset();
            }
        });
}

void CreTaskInviteViewController::buildHead() {
    double width = viewWidth() - 50;
    addLabel(*m_contentView, {InvitePageLeft, 15, width, 20}, 17, awardTitle(m_task->title));
    double top = 40;
    // The credits line appears only if something has been completed today; it ends at 90 and
    // pushes the award line to 95. Otherwise the award line moves up to 40 and m_conLabel stays
    // null, which reset has to check.
    if (m_task->userNum >= 1) {
        m_conLabel = addLabel(*m_contentView, {InvitePageLeft, 40, width, 50}, 12.5);
        m_conLabel->setTextColor(greyText());
        showCredits();
        top = m_conLabel->frame().maxY() + 5;
    }
    auto award = addLabel(*m_contentView, {InvitePageLeft, top, width, 16}, 14,
                          "每次奖励：" + Utils::stringFromInteger(m_task->score) + "积分");
    m_doneLabel = addLabel(*m_contentView, {InvitePageLeft, award->frame().maxY(), width, 16}, 14,
                           progressText(m_task->userNum, m_task->allNum));
}

// Needs m_conLabel. The total is the award times the completions: 3 completions at 20 credits give
// 60.
void CreTaskInviteViewController::showCredits() {
    m_conLabel->setAttributedText(
        creditsLine("你", m_task->title,
                    "已获得" + Utils::stringFromInteger(m_task->score * m_task->userNum) + "个积分，继续加油哦"));
}

// The explanation, the code with its copy button; returns the copy button's bottom.
double CreTaskInviteViewController::buildCode(double top) {
    double width = viewWidth() - 50;
    auto explanation = addLabel(*m_contentView, {InvitePageLeft, top, width, 85}, 14,
                                "1、邀请从未安装过露米购物助手的小伙伴下载并安装露米购物助手\n2、好友注册露米购物助手账"
                                "号或首次登录后填入你的专属邀请码即可");
    double codeTop = explanation->frame().maxY();
    addLabel(*m_contentView, {InvitePageLeft, codeTop, 60, 20}, 14, "邀请码：");
    m_cotLabel = addLabel(*m_contentView, {70, codeTop, 80, 20}, 14, Fetching);
    m_cotLabel->setTextColor(fieldGrey());

    // Raised by 2 points against the text row, as the button is 25 high and the label 20. The
    // returned bottom is thus 23 below the row's top.
    m_copyBtn = brandButton({150, codeTop - 2, 100, 25}, "复制邀请码", 3);
    m_copyBtn->titleLabel()->setFont(kit::ui::Font::system(14));
    auto weak = weakSelf<CreTaskInviteViewController>();
    m_copyBtn->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto page = weak.lock()) {
            page->copyInviteCode();
        }
    });
    m_contentView->addSubview(m_copyBtn);
    return m_copyBtn->frame().maxY();
}

void CreTaskInviteViewController::buildInvite(double top) {
    double width = viewWidth() - 50;
    auto howTo = addLabel(*m_contentView, {InvitePageLeft, top + 10, width, 80}, 14,
                          "如何输入激活码：\n登录后，在“积分”—“特殊积分奖励”中找到“填写小伙伴邀请码”，小伙伴输入你的专"
                          "属邀请码之后你就能获得" +
                              Utils::stringFromInteger(m_task->score) + "积分！");
    auto invite = brandButton({20, howTo->frame().maxY() + 10, viewWidth() - 70, 44}, "邀请好友", 5);
    invite->setTag(m_task->taskID);
    auto weak = weakSelf<CreTaskInviteViewController>();
    invite->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto page = weak.lock()) {
            page->taskAction();
        }
    });
    m_contentView->addSubview(invite);
    // The content is as wide as the scroll view, so it scrolls only vertically, and its height
    // leaves 20 points under the button.
    m_contentView->setContentSize({viewWidth() - 30, invite->frame().maxY() + 20});
}

void CreTaskInviteViewController::getInviteCode() {
    // Without a device identifier the request still goes out, with an empty one.
    std::string device = Utils::getUUID().value_or("");
    auto weak = weakSelf<CreTaskInviteViewController>();
    m_inviteCodeRequest.start(MMHTTPRequest::postFormWithBaseURLString(AppConfig::shared()->apiRoot() + RequestCodePath,
                                                                       {{"device_id", device}}, {}),
                              [weak](const MMReplyEnvelope& reply) {
                                  if (auto page = weak.lock()) {
                                      page->handleInviteCode(reply);
                                  }
                              });
}

// The code counts wherever it comes, whatever "errno" says.
void CreTaskInviteViewController::handleInviteCode(const MMReplyEnvelope& reply) {
    // Only here is there no reply to read; every other outcome goes on to the search for a code.
    if (reply.outcome == MMReplyOutcome::TransportFailure) {
        Utils::showCusRe(reply.error ? reply.error->description : std::string());
        return;
    }
    const kit::Value* data = kit::member(reply.reply(), "data");
    const kit::Value* code = data ? kit::member(*data, "request_code") : nullptr;
    if (code && !code->is_null()) {
        // A string is taken without its JSON quotes, and any other value as its JSON text, so the
        // number 12345 becomes "12345".
        m_inviteCode = code->is_string() ? code->get<std::string>() : code->dump();
        m_cotLabel->setText(m_inviteCode);
        m_cotLabel->setTextColor(credit_colors::brandRed());
        return;
    }
    // The code stays as it was. If none had arrived before, the copy button remains the way to ask
    // again.
    Utils::showCusRe(reply.errmsg.empty() ? "获取失败" : reply.errmsg);
}

void CreTaskInviteViewController::copyInviteCode() {
    if (m_inviteCode.empty()) {
        getInviteCode();
        return;
    }
    Utils::copyToPasteboard(m_inviteCode, true);
}

void CreTaskInviteViewController::taskAction() {
    // The sheet is made on demand and kept while it is up, so a repeated tap shows the same one.
    // It gets the page as a weak delegate, which avoids a cycle with m_shareView.
    if (!m_shareView) {
        m_shareView =
            ShareView::initWithFrame({0, 0, kit::ui::Screen::current().applicationFrame().width(), ShareSheetHeight});
        m_shareView->setDelegate(weakSelf<CreTaskInviteViewController>());
    }
    m_sharePanel.show(m_shareView, [weak = weakSelf<CreTaskInviteViewController>()] {
        if (auto page = weak.lock()) {
            page->dissmissShareView();
        }
    });
}

void CreTaskInviteViewController::dissmissShareView() {
    // The sheet is released in the callback, not at once, so that the page still holds it while
    // the panel dismisses it. The next tap on the invite button builds a new one.
    m_sharePanel.dismiss([weak = weakSelf<CreTaskInviteViewController>()] {
        if (auto page = weak.lock()) {
            page->m_shareView.reset();
        }
    });
}

void CreTaskInviteViewController::presentShareTextViewController(int64_t shareType) {
    // Refused with a message while there is no code; the sheet stays open, so the user can choose
    // again once it arrives.
    if (m_inviteCode.empty()) {
        Utils::showCusRe("尚未获取邀请码");
        return;
    }
    OpenOAuthManager::sharedManager()->shareAppWithDescription(invitationText(m_inviteCode, shareType), shareType);
    dissmissShareView();
}

void CreTaskInviteViewController::reset() {
    // Stops at the day's limit: with 2 of 3 done one notification makes it 3, and further ones
    // change nothing. The count is raised in the task model itself, which is shared with whoever
    // passed it in.
    if (m_task->userNum >= m_task->allNum) {
        return;
    }
    ++m_task->userNum;
    // The line exists only if the page was built with at least one completion.
    if (m_conLabel) {
        showCredits();
    }
    m_doneLabel->setText(progressLeftText(m_task->userNum, m_task->allNum));
}
