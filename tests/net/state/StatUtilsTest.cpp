// Usage statistics against the local statistics server: counts from the screens go up every 10
// seconds and are erased only once the server accepted them; install reports wait in their file
// until an answered report lets them out again.
#include "StatUtils.h"
#include "ActiviteModel.h"

#include "MMDBManager.h"
#include "ServerAppFixture.h"
#include "StatRoutes.h"
#include "Utils.h"

#include "kit/ui/Button.h"
#include "kit/ui/Control.h"

#include <nlohmann/json.hpp>

namespace stat_utils_test {

namespace {

constexpr const char* PagesPath = "/pv.php";
constexpr const char* InstallPath = "/install.php";

// A screen that counts its page view when it shows and, for "C00", a tap on its reminder button.
class CountingScreen : public kit::ui::ViewController {
public:
    // The id names the page this screen is counted under, and the reminder tap below is counted
    // under the same page.
    explicit CountingScreen(std::string pvID) : m_pvID(std::move(pvID)) {}
    void viewDidLoad() override {
        auto remind = kit::ui::Button::make(kit::ui::ButtonType::System, {20, 100, 120, 40});
        remind->setTitle("提醒我");
        // The tap handler captures its own copy of the id instead of the screen, so it holds no
        // pointer back to the controller whose view owns the button.
        std::string pvID = m_pvID;
        remind->addTarget(kit::ui::ControlEvent::TouchUpInside,
                          [pvID](kit::ui::Control&) { StatUtils::defStatUtils()->cachePosStatWithPosID("P00", pvID); });
        view()->addSubview(remind);
    }
    // Counting here, not in viewDidLoad, ties a count to the screen being shown rather than to its
    // view being built.
    void viewWillAppear(bool) override { StatUtils::defStatUtils()->cachePVStatWithPVID(m_pvID); }

private:
    std::string m_pvID;
};

class StatUtilsTest : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        ServerAppFixture::SetUp();
        // Runs after the base SetUp because that call launches the app.
        Utils::initUUID();
    }
    void openScreen(const std::string& pvID) {
        // Pushed without animation, so no transition() is needed: once settle() returns, the
        // screen has appeared and its page view is counted.
        appNav()->pushViewController(std::make_shared<CountingScreen>(pvID), false);
        host().settle();
    }
    // The pages of the n-th upload, as the server decoded them.
    nlohmann::json upload(size_t index) const {
        auto uploads = received(PagesPath);
        // An upload that never arrived gives JSON null, so the comparison in the test fails
        // instead of reading past the end of the list.
        if (index >= uploads.size()) {
            return nullptr;
        }
        // Each look at an upload also checks its signature, so the tests that compare pages need
        // no check of their own.
        EXPECT_TRUE(uploads[index].signatureValid);
        return nlohmann::json::parse(devserver::uploadedPages(uploads[index]).value_or("null"));
    }
    size_t countedPages() const {
        auto db = MMDBManager::sharedManager();
        // Counts go into one of two sets while the other may be on its way to the server. The sum
        // is zero only when both are empty, whichever of them is being filled.
        return db->getComPVArray().size() + db->getCachePVArray().size();
    }
    // Ten seconds pass and the upload that starts then is answered.
    void tickAndWaitForAnswer() {
        // Taken before the clock moves, so the wait below is for the request this tick starts and
        // not for an earlier one.
        size_t before = received(PagesPath).size();
        host().advance(StatUtils::UploadInterval);
        // With nothing counted no upload starts, and waiting for a request would run into the
        // time-out. Otherwise two waits are needed: the server has the request before the app has
        // handled the answer, and only then are the counts erased or kept.
        if (StatUtils::defStatUtils()->hasUploadInFlight()) {
            waitForRequests(PagesPath, before + 1);
            waitUntil([] { return !StatUtils::defStatUtils()->hasUploadInFlight(); });
        }
    }
    void statServerFails() {
        devserver::Reply failure;
        failure.status = 500;
        failure.body = "<html>Internal Server Error</html>";
        failure.contentType = "text/html";
        // Both replies stay in force until server().clearReplies(), so a test decides when the
        // server recovers.
        setReply(PagesPath, failure);
        setReply(InstallPath, failure);
    }
};

TEST_F(StatUtilsTest, CountsFromTwoScreensReachTheServerAfterTenSeconds) {
    openScreen("E00");
    appNav()->popViewController(false);
    openScreen("E00");
    openScreen("C00");
    ASSERT_TRUE(host().tapText("提醒我"));
    // Nine seconds here and ten in the next helper make nineteen: enough for one upload, too few
    // for a second.
    host().advance(StatUtils::UploadInterval - 1);
    host().settle();
    EXPECT_TRUE(received(PagesPath).empty()) << "nothing before ten seconds";

    tickAndWaitForAnswer();
    ASSERT_EQ(received(PagesPath).size(), 1u);
    // E00 was opened twice and becomes one entry with c 2 rather than two entries. The single tap
    // stands under its own page, C00, as P00 with 1.
    nlohmann::json expected = nlohmann::json::parse(R"([{"E00": {"c": 2, "pos": []}},
                                                         {"C00": {"c": 1, "pos": [{"P00": 1}]}}])");
    EXPECT_EQ(upload(0), expected);
    auto fields = devserver::statFormFields(received(PagesPath)[0]);
    EXPECT_EQ(fields[0], (devserver::Pairs::value_type{"type", "pv"}));
    EXPECT_EQ(countedPages(), 0u) << "accepted counts are erased";

    tickAndWaitForAnswer();
    EXPECT_EQ(received(PagesPath).size(), 1u) << "nothing counted, nothing sent";
}

TEST_F(StatUtilsTest, AFailedUploadKeepsItsCountsAndTheNextSendsThemOnce) {
    statServerFails();
    openScreen("E00");
    tickAndWaitForAnswer();
    ASSERT_EQ(received(PagesPath).size(), 1u);
    EXPECT_EQ(countedPages(), 1u) << "kept after the failure";

    // D00 does not join the retry: upload 0 is the failed E00, upload 1 is E00 alone again, and
    // D00 has to wait for upload 2. Mixing it into the retried set would change what the server is
    // sent a second time.
    openScreen("D00"); // counted into the other set meanwhile
    server().clearReplies();
    tickAndWaitForAnswer();
    ASSERT_EQ(received(PagesPath).size(), 2u);
    EXPECT_EQ(upload(1), nlohmann::json::parse(R"([{"E00": {"c": 1, "pos": []}}])")) << "the same set again";

    tickAndWaitForAnswer();
    ASSERT_EQ(received(PagesPath).size(), 3u);
    EXPECT_EQ(upload(2), nlohmann::json::parse(R"([{"D00": {"c": 1, "pos": []}}])"));
    EXPECT_EQ(countedPages(), 0u);
}

TEST_F(StatUtilsTest, OnlyOneUploadIsInFlight) {
    // The server takes the request but gives no answer until releaseReplies(), which keeps the
    // upload in flight for as long as the test needs.
    holdReply(PagesPath);
    openScreen("E00");
    host().advance(StatUtils::UploadInterval);
    ASSERT_TRUE(waitForRequests(PagesPath, 1));
    host().advance(StatUtils::UploadInterval - 1); // the time-out is 10 s: still waiting
    host().settle();
    EXPECT_EQ(received(PagesPath).size(), 1u);

    releaseReplies();
    ASSERT_TRUE(waitUntil([] { return !StatUtils::defStatUtils()->hasUploadInFlight(); }));
    // Both flags must fall with the answer, and the counts go at the same time.
    EXPECT_FALSE(StatUtils::defStatUtils()->isUploading());
    EXPECT_EQ(countedPages(), 0u);
}

TEST_F(StatUtilsTest, AnInstallReportSurvivesARelaunchUntilItIsSent) {
    statServerFails();
    StatUtils::defStatUtils()->statActive();
    ASSERT_TRUE(waitForRequests(InstallPath, 1));
    host().settle();
    ASSERT_EQ(ActiviteModel::getActiviteData().size(), 1u);
    // Kept to show at the end that the clock moved on between the first sending and the repeat.
    double firstTime = host().context().now();

    ASSERT_TRUE(host().relaunch());
    // Must come before the second statActive(): that report has to be answered, as its answer is
    // what lets the stored one out.
    server().clearReplies();
    host().advance(60);
    EXPECT_EQ(ActiviteModel::getActiviteData().size(), 1u) << "waits for an answered report";
    StatUtils::defStatUtils()->statActive();
    // The file is empty only after both reports are through, so this wait covers the whole chain:
    // new report sent, answered, stored report sent, answered.
    ASSERT_TRUE(waitUntil([] { return ActiviteModel::getActiviteData().empty(); }));

    auto reports = received(InstallPath);
    ASSERT_EQ(reports.size(), 3u) << "the failed one, the new one, then the waiting one again";
    // The repeat is over sixty seconds younger than the first sending, yet body and signature are
    // the same. The report is therefore sent as it was stored, not built again with the current
    // time.
    EXPECT_EQ(reports[2].body, reports[0].body);
    EXPECT_EQ(reports[2].header("sign"), reports[0].header("sign"));
    for (const auto& report : reports) {
        EXPECT_TRUE(report.signatureValid);
        auto fields = devserver::statFormFields(report);
        EXPECT_EQ(fields[1], (devserver::Pairs::value_type{"s", "vemt_iphone"}));
    }
    EXPECT_GT(host().context().now(), firstTime);
}

} // namespace

} // namespace stat_utils_test
