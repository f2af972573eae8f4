#include "UnionWalk.h"

#include "Host.h"
#include "UnionWalkSteps.h"
#include "WalkPictures.h"

#include "app/MainView.h"
#include "union/CheckViewController.h"
#include "union/MicroBusinessViewController.h"
#include "union/PublishViewController.h"
#include "union/UnionWebPage.h"
#include "union/WsGetFansView.h"

#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"

#include <nlohmann/json.hpp>

#include <string>

namespace headless {

namespace {

// A typed message of the union pages: a text holding an object with "type".
kit::Value typedMessage(const std::string& type, const std::string& data = {}) {
    return kit::Value(data.empty() ? R"({"type":")" + type + R"("})"
                                   : R"({"type":")" + type + R"(","data":")" + data + R"("})");
}

// The web page on top of the stack once it has loaded.
template <class Page> std::shared_ptr<Page> loadedTopPage(Host& host) {
    auto page = topScreenAs<Page>();
    if (page) {
        waitAsTimePasses(host, [&] { return !page->isPageLoading(); });
    }
    return page;
}

// A tile of the menu invites a user outside the union to join; the invitation opens the join page,
// whose buttons send the page's messages: the identity guide, why to join, and the share panel.
void pictureJoinPages(Host& host, WalkPictures& pictures) {
    auto page = showUnionPage(host);
    auto root = stackDepth();
    if (!page || !tapMenuTile(host, *page, "高效加群")) {
        return;
    }
    pictures.take("union_join_invitation");
    if (!tapShown(host, "立即加入微商联盟")) {
        return;
    }
    auto join = loadedTopPage<CheckViewController>(host);
    if (!join) {
        return;
    }
    pictures.take("union_join_page");
    auto joinDepth = stackDepth();
    struct Opened {
        const char* type;
        const char* picture;
    };
    for (const Opened& opened :
         {Opened{"goToIdentityGuide", "union_identity_guide"}, Opened{"faqFans", "union_why_join"}}) {
        sendFromPage(host, join->webView(), typedMessage(opened.type));
        if (stackDepth() > joinDepth && loadedTopPage<UnionWebPage>(host)) {
            pictures.take(opened.picture);
        }
        popTo(host, joinDepth);
    }
    sendFromPage(host, join->webView(), typedMessage("clip", "我加入了露米微商联盟"));
    if (join->sharePanel()) {
        pictures.take("union_join_share_panel");
        host.tapText("关闭");
        host.advance(1);
    }
    popTo(host, root);
}

// The head: the grey union badge's invitation, the invitation code and the announcements.
void pictureHead(Host& host, WalkPictures& pictures) {
    auto page = showUnionPage(host);
    auto root = stackDepth();
    if (!page) {
        return;
    }
    auto head = page->headView();
    if (host.tap(head->groupBadge())) {
        host.advance(1);
        pictures.take("union_head_invitation");
        closeAlert(host, "确定");
    }
    if (host.tap(head->codeHalf())) {
        host.advance(1);
        pictures.take("union_code_alert");
        closeAlert(host, "确定");
    }
    if (host.tap(head->announceHalf())) {
        host.advance(1);
        pictures.take("union_announcements");
    }
    popTo(host, root);
}

// Scrolls the form so that `input` shows, then taps it and types.
void typeIntoProfileForm(Host& host, PublishViewController& form, const std::shared_ptr<kit::ui::View>& input,
                         const std::string& text) {
    double top = std::max(0.0, input->frame().minY() - 100);
    form.scrollView()->setContentOffset({0, top});
    host.advance(0.5);
    if (host.tap(input)) {
        host.type(text);
    }
}

// A picture of the album chosen on the form, once its upload has come back; `sheetPicture` names
// a picture of the picture-source sheet on the way, when there is a name.
bool choosePicture(Host& host, WalkPictures& pictures, PublishViewController& form,
                   const std::shared_ptr<kit::ui::ImageView>& picture, size_t albumNumber,
                   const char* sheetPicture = nullptr) {
    form.scrollView()->setContentOffset({0, std::max(0.0, picture->frame().minY() - 100)});
    host.advance(0.5);
    if (!host.tap(picture)) {
        return false;
    }
    host.advance(1);
    if (sheetPicture) {
        pictures.take(sheetPicture);
    }
    if (!pickFromAlbum(host, albumNumber)) {
        return false;
    }
    return waitAsTimePasses(host, [&] { return form.view()->isUserInteractionEnabled(); });
}

// "更多": the user's own micro-business screen asks to complete the profile; the form for a new one
// is filled (pictures from the album, texts typed) and published, and the screen shows the profile
// with the footer that invites the user into the union.
void pictureProfilePublishing(Host& host, WalkPictures& pictures) {
    auto root = stackDepth();
    auto mine = openOwnMicroBusiness(host);
    if (!mine || !waitAsTimePasses(host, [&] { return mine->publishView() != nullptr; })) {
        popTo(host, root);
        return;
    }
    pictures.take("union_my_business_prompt");
    auto form = tapShown(host, "立即完善信息") ? topScreenAs<PublishViewController>() : nullptr;
    if (!form) {
        popTo(host, root);
        return;
    }
    pictures.take("union_profile_form_new");

    putPictureInAlbum("IMG_0001.png", 232, 96, 104);
    putPictureInAlbum("IMG_0002.png", 40, 40, 48);
    choosePicture(host, pictures, *form, form->avatarImg(), 1, "union_profile_picture_source");
    choosePicture(host, pictures, *form, form->qrcodeImg(), 2);
    typeIntoProfileForm(host, *form, form->weixinIdText(), "xiaoman_wx");
    typeIntoProfileForm(host, *form, form->qqIdText(), "55667788");
    typeIntoProfileForm(host, *form, form->weixinNameText(), "小满好物");
    typeIntoProfileForm(host, *form, form->descText(), "只卖正品，欢迎来问。");
    form->keyboardHide();
    form->scrollView()->setContentOffset({0, 0});
    host.advance(0.5);
    pictures.take("union_profile_form_filled");

    form->scrollView()->setContentOffset(
        {0, std::max(0.0, form->scrollHeight() - form->scrollView()->bounds().height())});
    host.advance(0.5);
    if (host.tap(form->publishButton())) {
        // The form shows its done box for half a second, then leaves; the screen asks again.
        waitAsTimePasses(host,
                         [&] { return topScreenAs<MicroBusinessViewController>() == mine && mine->weixinModel(); });
        pictures.take("union_my_business_outsider");
        if (host.tapText("置顶 ")) {
            host.advance(1);
            pictures.take("union_my_business_top_alert");
            closeAlert(host, "确定");
        }
    }
    popTo(host, root);
}

} // namespace

std::vector<std::filesystem::path> walkUnion(Host& host, const std::filesystem::path& folder) {
    WalkPictures pictures(host, folder);
    if (!showUnionPage(host)) {
        return {};
    }
    pictures.take("union_menu_page");
    pictureJoinPages(host, pictures);
    pictureHead(host, pictures);
    pictureProfilePublishing(host, pictures);
    showRootPage(host, MainView::HomePage);
    return pictures.written();
}

} // namespace headless
