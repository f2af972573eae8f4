// The activity preview as a participant and as the organiser meet it: which share controls show and
// which are enabled by the activity's status and online time, what the list and group requests
// carry, the organiser strip filled from the list reply, the share panel's copy and share with
// their count, the screenshot upload with its signed parts and its failure, and the countdown
// ending with the screen.
#include "ActivityPreController.h"

#include "ActivityCellView.h"
#include "JoinActivityView.h"
#include "MMTimer.h"
#include "MMUserInfoManager.h"
#include "PreHeadView.h"
#include "ShareActivityView.h"
#include "UploadWaitView.h"
#include "WSActivityModel.h"

#include "account/share/ShareFixture.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/MultiImagePickerController.h"
#include "kit/services/Pasteboard.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace activity_pre_controller_test {

namespace {

using Status = WSActivityModel::Status;

constexpr const char* ListRoute = "Weijson/getZuListForWs";
constexpr const char* GroupRoute = "Weijson/getUserZuInfo";
constexpr const char* ShareRoute = "WsApp/shareActivity";
constexpr const char* UploadRoute = "WsApp/uploadActivityScreenshot";
// The manual clock's start. Test times are offsets from it, so online times and countdowns do not
// depend on the day the tests run.
constexpr double Now = kit::ManualClock::DefaultStart;
// The same uid as zu_ws_uid in activity() and in listReply(). Logging in with it makes the user
// the activity's owner, and any other uid makes a participant.
constexpr const char* Organiser = "9";
constexpr const char* Participant = "7";
const kit::ui::Color Orange = kit::ui::Color::fromRGB(255, 148, 0);
const kit::ui::Color Grey = kit::ui::Color::fromRGB(224, 224, 224);

// By default the activity went online an hour ago and opens in 30 minutes, so a test changes only
// the value its case is about.
std::shared_ptr<WSActivityModel> activity(int64_t status, int64_t isForMe = 0, double onlineTime = Now - 3600) {
    auto record = std::make_shared<WSActivityModel>();
    // The two ids differ on purpose, so a request shows which one it took: 31 goes to the list,
    // group and share routes, 88 to the upload.
    record->activity_id = "31";
    record->zu_id = "88";
    record->zu_ws_uid = Organiser;
    record->activity_name = "小鹿";
    record->startTime = Now + 1800;
    record->onlineTime = onlineTime;
    record->activity_money = 95;
    record->activity_count = 10;
    record->is_for_me = isForMe;
    record->status = status;
    return record;
}

// `screenList` is pasted in as it is and has to be a valid JSON array. Name, money and count
// differ from those of activity(), so a test can tell which of the two records a view was filled
// from.
std::string listReply(const std::string& screenList = "[]", int errnoValue = 0) {
    return R"({"errno": )" + std::to_string(errnoValue) + R"(, "errmsg": "",
        "info": {"ws_data": {"weixin_name": "小鹿的店", "wx_avatar_img": "", "ac_sum_money": 300,
                             "ac_sum_count": 4, "ac_avg_score": 4.5},
                 "my_score": 3, "screen_list": )" +
           screenList + R"(},
        "data": [{"id": "31", "ac_ids": "88", "zu_ws_uid": "9", "ws_nick_name": "新名字", "start_time": )" +
           std::to_string(int64_t(Now) + 1800) + R"(, "online_time": 0, "full_time": 0, "total_money": 120,
                  "hongbao_num": 12, "is_for_me": 0, "is_over": false}]})";
}

class ActivityPreControllerTest : public share_tests::ShareFixture {
protected:
    void logIn(const char* uid) {
        MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", uid}, {"user_sign", "u-sign"}, {"isActived", true}});
    }

    // Record and flag are set before the push because the opening requests are built from them. On
    // return the screen has finished those requests, so tests may count them without waiting
    // again.
    std::shared_ptr<ActivityPreController> open(std::shared_ptr<WSActivityModel> record, int64_t flag = 0) {
        auto screen = std::make_shared<ActivityPreController>();
        screen->setAcModel(std::move(record));
        screen->setFlag(flag);
        appNav()->pushViewController(screen, false);
        transition();
        EXPECT_TRUE(waitForRequests(ListRoute));
        EXPECT_TRUE(waitUntil([&] { return !screen->isRequesting(); }));
        return screen;
    }
    void close() {
        appNav()->popViewController(false);
        transition();
        // The record is emptied so that the next screen opened in a loop is judged by its own
        // requests, and the wait in open() cannot end on an old one.
        server().clearRequests();
    }

    // Opens the panel from the share button and taps the target with this tag: 3 copies the link,
    // 4 shares to WeChat. The two pauses let the panel come and go.
    void chooseTarget(ActivityPreController& screen, int64_t tag) {
        ASSERT_TRUE(host().tap(screen.shareButton()));
        advance(0.4);
        auto panel = host().find<ShareActivityView>();
        ASSERT_TRUE(panel) << "the share panel shows";
        ASSERT_TRUE(host().tap(panel->targetButton(tag)));
        advance(0.4);
    }

    // State and colour must agree. This is not the opposite of looksDisabled: an orange button
    // that takes no taps fails both.
    static bool looksEnabled(const kit::ui::Button& button) {
        return button.isEnabled() && button.backgroundColor() == Orange;
    }
    static bool looksDisabled(const kit::ui::Button& button) {
        return !button.isEnabled() && button.backgroundColor() == Grey;
    }

    void addPhotos(int count) {
        auto library = kit::PhotoLibrary::shared();
        library->setFolder(host().home() / "album");
        for (int i = 0; i < count; ++i) {
            auto png = kit::ui::Image::filled(40 + i, 30, kit::ui::Color::fromRGB(20 * i, 90, 0))->pngData();
            // Numbering from 10 keeps two digits for up to 90 pictures, so the order by name is
            // the order of creation. Each picture also has its own width.
            kit::writeFileAtomically(library->folder() / ("p" + std::to_string(10 + i) + ".png"), *png);
        }
    }
    // The upload's answer, which keeps two screenshots, waits at the server until released.
    void holdAcceptedUpload() {
        // The JSON goes out labelled as text/html, so the upload has to read its reply whatever
        // the content type says. It names two pictures however many were sent.
        devserver::Reply held = devserver::replyOf(
            200, devserver::envelope(0, "", R"(["http://img.example.cn/1.jpg", "http://img.example.cn/2.jpg"])"),
            "text/html");
        held.hold = true;
        setReply(UploadRoute, held);
    }
    // The organiser taps the upload button and picks the first `count` pictures of the album.
    void pickScreenshots(ActivityPreController& screen, int count) {
        ASSERT_TRUE(host().tap(screen.uploadButton()));
        advance(0.4);
        // The cast gives null if something other than the picture picker was presented, and the
        // ASSERT then stops before it is used.
        auto picker =
            std::dynamic_pointer_cast<kit::ui::MultiImagePickerController>(appNav()->presentedViewController());
        ASSERT_TRUE(picker) << "the album opens";
        EXPECT_EQ(picker->maximum(), 9u);
        for (int i = 0; i < count; ++i) {
            picker->toggle(size_t(i));
        }
        picker->done();
        // The picker reads the pictures off the main thread.
        ASSERT_TRUE(waitUntil([] { return kit::ImageLoader::shared()->pendingCount() == 0; }));
        advance(0.4);
    }
};

TEST_F(ActivityPreControllerTest, AParticipantGetsOneShareButtonAndTheOrganiserStripFromTheListReply) {
    logIn(Participant);
    setApiReply(ListRoute, listReply());
    auto screen = open(activity(Status::StatusOpen));

    EXPECT_TRUE(isShowing(ActivityPreController::ScreenTitle));
    auto sent = received(ListRoute);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].pair("flag"), "2");
    EXPECT_EQ(sent[0].pair("page"), "1");
    EXPECT_EQ(sent[0].pair("limit"), "40");
    // The list is asked for the organiser's activities, while ac_uid names the user who is
    // looking.
    EXPECT_EQ(sent[0].pair("user_id"), Organiser);
    EXPECT_EQ(sent[0].pair("zu_id"), "31");
    EXPECT_EQ(sent[0].pair("ac_uid"), Participant);

    ASSERT_TRUE(screen->shareButton());
    // A participant has no upload button at all, whereas the organiser has one even when it is
    // disabled.
    EXPECT_FALSE(screen->uploadButton());
    EXPECT_TRUE(looksEnabled(*screen->shareButton()));
    EXPECT_TRUE(isShowing("分享红包活动"));
    EXPECT_TRUE(isShowing("小鹿的店"));
    EXPECT_TRUE(isShowing("总金额:300元"));
    EXPECT_TRUE(isShowing("活动:4次"));
    EXPECT_TRUE(isShowing("（4.5 分）"));
    EXPECT_TRUE(isShowing("     所有红包活动都是由露米官方举办,与苹果公司无关。"));
    EXPECT_EQ(screen->scrollView()->contentSize().height, 600);
}

TEST_F(ActivityPreControllerTest, TheStatusDecidesTheGroupRequestAndWhetherAParticipantMayShare) {
    logIn(Participant);
    struct Case {
        const char* name;
        int64_t status;
        int64_t isForMe;
        bool asksGroup;
        // Asking for the group and sharing are decided apart: a full activity asks but may not be
        // shared. Once ended, is_for_me makes the difference, 2 asks and 1 does not, and sharing
        // is off for both.
        bool mayShare;
    } cases[] = {
        {"open", Status::StatusOpen, 0, false, true},
        {"joined", Status::StatusJoined, 1, true, true},
        {"full", Status::StatusFull, 0, true, false},
        {"ended, task done", Status::StatusEnded, 2, true, false},
        {"ended, task failed", Status::StatusEnded, 1, false, false},
        {"completed", Status::StatusCompleted, 5, true, true},
    };
    for (const Case& c : cases) {
        auto screen = open(activity(c.status, c.isForMe));
        // Read without a wait, which is sound because open() returned only after the screen had
        // stopped requesting. Otherwise a count of 0 would prove nothing.
        auto group = received(GroupRoute);
        EXPECT_EQ(group.size(), c.asksGroup ? 1u : 0u) << c.name;
        if (!group.empty()) {
            EXPECT_EQ(group[0].pair("zu_id"), "31");
            EXPECT_EQ(group[0].pair("identity_id"), Participant);
        }
        EXPECT_TRUE(c.mayShare ? looksEnabled(*screen->shareButton()) : looksDisabled(*screen->shareButton()))
            << c.name;
        close();
    }
}

TEST_F(ActivityPreControllerTest, TheOrganiserSharesOrUploadsOnlyOnceTheActivityIsOnline) {
    logIn(Organiser);
    struct Case {
        const char* name;
        int64_t status;
        double onlineTime;
        bool share;
        // The online time comes before the status: an ended activity whose time is still 600
        // seconds away allows neither action. Once online, the status picks one of the two, never
        // both.
        bool upload;
    } cases[] = {
        {"not online yet", Status::StatusOpen, Now + 600, false, false},
        {"ended, not online by its time", Status::StatusEnded, Now + 600, false, false},
        {"online", Status::StatusOpen, Now - 600, true, false},
        {"ended", Status::StatusEnded, Now - 600, false, true},
    };
    for (const Case& c : cases) {
        auto screen = open(activity(c.status, 0, c.onlineTime));
        EXPECT_EQ(received(ListRoute).front().pair("flag"), "3") << c.name;
        ASSERT_TRUE(screen->uploadButton()) << c.name;
        EXPECT_TRUE(isShowing("  分享活动"));
        EXPECT_TRUE(isShowing("  上传截图"));
        EXPECT_FALSE(isShowing("分享红包活动")) << "no participant's button";
        EXPECT_TRUE(c.share ? looksEnabled(*screen->shareButton()) : looksDisabled(*screen->shareButton())) << c.name;
        EXPECT_TRUE(c.upload ? looksEnabled(*screen->uploadButton()) : looksDisabled(*screen->uploadButton()))
            << c.name;
        close();
    }
}

TEST_F(ActivityPreControllerTest, CopyLinkCopiesTextAndLinkAndEveryShareIsCounted) {
    logIn(Participant);
    auto screen = open(activity(Status::StatusJoined, 1));

    chooseTarget(*screen, 3);
    // ac_uid in the link is the organiser's 9, although participant 7 is the one sharing.
    std::string link =
        serverBase() +
        "/index.php/Mobile/Weitpl/redEnlpActivityList?inapp=1&no_list=1&zu_id=31&my_list=1&flag=2&ac_uid=9";
    // The amount is the record's 95, and the start is 30 minutes after the clock's start.
    EXPECT_EQ(kit::Pasteboard::general().string(), "【露米】给你发个95块钱红包，今天 09:30 开抢 " + link);
    EXPECT_EQ(screen->shareDictionary()["imageUrl"], "local://hongbao_100");
    ASSERT_TRUE(waitForRequests(ShareRoute));
    EXPECT_EQ(received(ShareRoute).back().pair("ac_id"), "31");

    // WeChat is installed only now, which shows that copying the link needs no other app.
    install({"weixin"});
    chooseTarget(*screen, 4);
    ASSERT_TRUE(pictureArrived());
    // Exactly one message, so the copy before it sent nothing to WeChat.
    ASSERT_EQ(wechat()->sentRequests().size(), 1u);
    EXPECT_EQ(wechat()->sentRequests().back().message.webpageUrl, link);
    // Two in all: the copy was the first and this share the second.
    EXPECT_TRUE(waitForRequests(ShareRoute, 2));
}

TEST_F(ActivityPreControllerTest, ScreenshotsInTheListReplyRenameTheUploadAndLengthenThePage) {
    logIn(Organiser);
    setApiReply(ListRoute, listReply(R"(["http://img.example.cn/1.jpg"])"));
    auto screen = open(activity(Status::StatusEnded, 0));

    EXPECT_TRUE(isShowing("  重新上传"));
    // One screenshot makes the page 70 higher than the 600 it has without any.
    EXPECT_EQ(screen->scrollView()->contentSize().height, 670);
    EXPECT_EQ(screen->joinView()->scoreInfo_dic()["screen_list"].size(), 1u);
}

TEST_F(ActivityPreControllerTest, AListReplyThatIsNoSuccessLeavesTheScreenAsOpened) {
    logIn(Participant);
    struct Case {
        // The refused reply carries complete seller data and a screenshot, so ignoring it must
        // rest on errno alone. A missing errno must not pass for 0 either.
        const char* name;
        std::string reply;
    } cases[] = {
        {"refused", listReply(R"(["http://img.example.cn/1.jpg"])", 9001)},
        {"no errno", R"({"info": {"ws_data": {"weixin_name": "小鹿的店"}}})"},
    };
    for (const Case& c : cases) {
        setApiReply(ListRoute, c.reply);
        auto screen = open(activity(Status::StatusOpen));
        EXPECT_FALSE(isShowing("小鹿的店")) << c.name;
        EXPECT_TRUE(isShowing("（暂无评分）")) << c.name;
        EXPECT_EQ(screen->scrollView()->contentSize().height, 600) << c.name;
        close();
    }
}

TEST_F(ActivityPreControllerTest, FromTheSellersDetailTheCardShowsTheListsFirstActivity) {
    logIn(Organiser);
    setApiReply(ListRoute, listReply());
    auto opener = activity(Status::StatusOpen);
    auto screen = open(opener, 1);

    EXPECT_EQ(screen->acModel()->activity_name, "新名字");
    EXPECT_TRUE(host().findTextContaining("新名字的红包活动"));
    // Compares the pointers, so the join area has to hold the very record the screen was opened
    // with, while the card has moved on to the reply's.
    EXPECT_EQ(screen->joinView()->acModel(), opener) << "the join area keeps the opener's record";
}

TEST_F(ActivityPreControllerTest, TheOrganiserUploadsPickedScreenshotsSignedForTheActivity) {
    logIn(Organiser);
    addPhotos(2);
    auto screen = open(activity(Status::StatusEnded, 0));

    // The server answers only once the box was read, however fast the loopback is.
    holdAcceptedUpload();
    pickScreenshots(*screen, 2);
    ASSERT_TRUE(screen->uploadWaitView());
    ASSERT_TRUE(waitForRequests(UploadRoute));
    EXPECT_TRUE(isShowing("上传中，请稍后"));
    releaseReplies();
    ASSERT_TRUE(waitUntil([&] { return isShowing("上传完成"); }));

    auto sent = received(UploadRoute);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].signatureValid);
    EXPECT_EQ(sent[0].header("usersign"), "u-sign");
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<std::string> pictures;
    for (const auto& part : sent[0].files) {
        // A part without a file name is a plain form field. Sorting the parts into two lists keeps
        // their order, so the comparisons below also check the order in which they were sent.
        if (part.filename.empty()) {
            fields.emplace_back(part.field, part.content);
        } else {
            pictures.push_back(part.field + " " + part.filename + " " + part.contentType);
        }
    }
    EXPECT_EQ(fields, (decltype(fields){{"ac_id", "88"}, {"is_delete", "0"}})) << "the activity's zu_id goes as ac_id";
    // The field names count up from 1 while the file name stays the same. The album's files are
    // PNG, yet the pictures go up as JPEG.
    EXPECT_EQ(pictures, (std::vector<std::string>{"img1 img.jpg image/jpeg", "img2 img.jpg image/jpeg"}));
    EXPECT_EQ(screen->joinView()->scoreInfo_dic()["screen_list"].size(), 2u);

    // The success message leaves by itself within this half second, unlike the failure message in
    // the next test.
    advance(0.5);
    EXPECT_FALSE(isShowing("上传完成"));
}

TEST_F(ActivityPreControllerTest, ARefusedUploadShowsTheFailureAndKeepsTheScreenshots) {
    logIn(Organiser);
    addPhotos(1);
    setApiReply(ListRoute, listReply(R"(["http://img.example.cn/1.jpg"])"));
    auto screen = open(activity(Status::StatusEnded, 0));
    // The refusal comes with HTTP status 200, so only the errno of 1 tells the screen that the
    // upload failed.
    setReply(UploadRoute, devserver::replyOf(200, devserver::envelope(1, "活动不存在", R"([])"), "text/html"));

    pickScreenshots(*screen, 1);
    ASSERT_TRUE(waitUntil([&] { return isShowing("上传失败"); }));
    advance(2);
    EXPECT_TRUE(isShowing("上传失败")) << "the failure stays until the next upload";
    // Still the one screenshot from the list reply: a refusal must not empty or replace the list.
    EXPECT_EQ(screen->joinView()->scoreInfo_dic()["screen_list"].size(), 1u);
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
}

// A logout while the screenshots go up: the screen is not left waiting, tells no failure and
// keeps the former list.
TEST_F(ActivityPreControllerTest, AnUploadDroppedAtALogoutEndsTheWaitQuietly) {
    logIn(Organiser);
    addPhotos(1);
    setApiReply(ListRoute, listReply(R"(["http://img.example.cn/1.jpg"])"));
    auto screen = open(activity(Status::StatusEnded, 0));
    holdAcceptedUpload();
    pickScreenshots(*screen, 1);
    ASSERT_TRUE(waitForRequests(UploadRoute));
    ASSERT_TRUE(isShowing("上传中，请稍后"));

    // The user goes while the reply is still held, so by the time it arrives it belongs to nobody
    // who is logged in.
    kit::AppContext::current().settings().removeObjectForKey("CurrentUser");
    releaseReplies();
    ASSERT_TRUE(waitForQuiet());
    host().settle();
    EXPECT_FALSE(isShowing("上传中，请稍后"));
    EXPECT_FALSE(isShowing("上传失败")) << "nothing failed";
    EXPECT_FALSE(isShowing("上传完成"));
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
    // The held reply names two pictures and the list reply one, so a count of 1 proves that the
    // late answer was not taken over.
    EXPECT_EQ(screen->joinView()->scoreInfo_dic()["screen_list"].size(), 1u) << "the former user's reply is dropped";
}

TEST_F(ActivityPreControllerTest, AJoinOrACorrectCodeScrollsUpAndAsksForTheGroupAgain) {
    logIn(Participant);
    auto screen = open(activity(Status::StatusJoined, 1));
    // The request sent on opening is awaited first, so the second one further down can only come
    // from the notification.
    ASSERT_TRUE(waitForRequests(GroupRoute));
    screen->scrollView()->setContentOffset({0, 160});

    // Posted by hand in place of a join, since this name is what the request manager posts after
    // one. The scroll back to the top has to happen during the post, as no time passes before the
    // check.
    kit::AppContext::current().notifications().post("kGetActivityInfo");
    EXPECT_EQ(screen->scrollView()->contentOffset().y, 0);
    EXPECT_TRUE(waitForRequests(GroupRoute, 2));
}

TEST_F(ActivityPreControllerTest, TheCountdownStopsWhenTheScreenGoes) {
    logIn(Participant);
    // The strong reference returned by open() ends with this statement, so from here on the screen
    // lives only as long as the app itself holds it.
    std::weak_ptr<ActivityPreController> weak = open(activity(Status::StatusOpen));
    EXPECT_TRUE(MMTimer::sharedTimer()->isScheduled());
    close();
    // Gives a countdown that was left running the chance to tick after the screen has gone.
    advance(2);
    EXPECT_TRUE(weak.expired()) << "nothing keeps the closed screen";
    // The timer is shared, so it has to be unscheduled once its last user leaves, not merely lose
    // the screen.
    EXPECT_FALSE(MMTimer::sharedTimer()->isScheduled());
}

} // namespace

} // namespace activity_pre_controller_test
