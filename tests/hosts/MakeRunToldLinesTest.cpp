// `make run` shows the person at its terminal what the local server tells them: each text message it
// sends in place of the shop's SMS gateway, with the number and the code, and each feedback it
// receives, which it keeps beside the window's home so that it lasts the next `make run`. The build
// folder the script is given holds the real server and, in the window's place, a program that asks
// the server what the window would (signed as the app signs) and ends.
#include "FileText.h"
#include "MakeRunStandIns.h"
#include "ProgramRun.h"
#include "TempFolder.h"

#include "kit/base/Digest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace make_run_told_lines_test {

namespace {

using make_run_test::standInWindow;
using make_run_test::writeProgram;

TEST(MakeRunToldLines, TheCodeOfEachTextMessageShowsInTheTerminalAndTheFeedbackLastsTheNextRun) {
    testing_support::TempFolder build;
    testing_support::TempFolder data;
    std::filesystem::create_directories(build.path() / "tools/devserver");
    std::filesystem::create_symlink(ZORVA_DEVSERVER_PROGRAM, build.path() / "tools/devserver/zorva_devserver");
    const std::filesystem::path window = build.path() / "hosts/desktop/zorva_desktop";
    const std::filesystem::path replies = build.path() / "replies";
    auto makeRun = [&] {
        return testing_support::runProgram("env XDG_DATA_HOME='" + data.path().string() +
                                           "' DISPLAY=:0 '" ZORVA_RUN_APP "' '" + build.path().string() + "'");
    };

    // The app's signature of the SMS request: its pairs' values in key order and the timestamp,
    // between the configuration's texts.
    const std::string sign = kit::sha1Hex(std::string("aF3x") + "13600136000" + "1700000000" + "1" + "9bQe");
    const std::string post = kit::base64Encode(R"({"content":"好用。QQ:10086","contact":{"uid":"-1"}})");
    writeProgram(window, standInWindow(replies, "send POST /index.php/Mobile/MobileMessage/sendMobileMessage "
                                                "$'timestamp: 1700000000\\r\\nsign: " +
                                                    sign +
                                                    "\\r\\nContent-Type: application/x-www-form-urlencoded\\r\\n' "
                                                    "'type=1&mobile_number=13600136000'\n"
                                                    "send POST /feedback $'Content-Type: "
                                                    "application/x-www-form-urlencoded\\r\\n' "
                                                    "'app_key=53f2c4a1fd98c5b4d7000a21&post=" +
                                                    kit::formEncode(post) + "'\n"));
    auto first = makeRun();
    EXPECT_EQ(first.status, 0) << first.output;
    std::string answered = testing_support::fileText(replies);
    const std::string accepted = R"({"data":null,"errmsg":"","errno":0})";
    size_t firstAccepted = answered.find(accepted);
    ASSERT_NE(firstAccepted, std::string::npos) << answered;
    EXPECT_NE(answered.find(accepted, firstAccepted + 1), std::string::npos) << "both taken: " << answered;
    // The line as the terminal shows it: the number, then a code of six digits.
    const std::string told = "\nzorva_devserver: text message to 13600136000: 【露米】验证码 ";
    size_t line = first.output.find(told);
    ASSERT_NE(line, std::string::npos) << first.output;
    std::string code = first.output.substr(line + told.size(), 6);
    EXPECT_EQ(code.size(), 6u);
    EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos) << first.output;
    EXPECT_EQ(first.output.compare(line + told.size() + 6, std::string("，").size(), "，"), 0) << first.output;
    EXPECT_NE(first.output.find("\nzorva_devserver: feedback from 未登录的用户, QQ 10086: 好用 (every feedback kept: "
                                "http://127.0.0.1:"),
              std::string::npos)
        << first.output;

    std::filesystem::remove(replies);
    writeProgram(window, standInWindow(replies, "send GET /feedback '' ''\n"));
    auto second = makeRun();
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_NE(testing_support::fileText(replies).find("未登录的用户  QQ 10086\n好用\n"), std::string::npos)
        << testing_support::fileText(replies);
}

} // namespace

} // namespace make_run_told_lines_test
