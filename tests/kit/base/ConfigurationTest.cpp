/*
 * Checks how settings of the app's configuration are layered and which web pages count as its own.
 * Each test writes a package file and an override file into a temporary folder, launches an app
 * over them and asks Configuration::shared() for the result. Layers win in rising order: package,
 * file named by the variable, host options, values set while running. The list of own origins is
 * built from the same layered values, so an address changed in a higher layer changes which pages
 * are trusted.
 */
#include "kit/base/Configuration.h"

#include "TempFolder.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace configuration_test {

namespace {

using kit::Configuration;

// An app whose package holds `packageConfig` and whose host passes `options`; $ZORVA_CONFIG names
// `overrideConfig` when it is given.
class ConfigurationTest : public ::testing::Test {
protected:
    // Ends the app while its folder still exists, as the members are destroyed only after this
    // body. The variable belongs to the whole process and would otherwise reach later tests.
    ~ConfigurationTest() override {
        if (m_app) {
            m_app->end();
        }
        ::unsetenv(Configuration::FileVariable);
    }

    // Can be called repeatedly in one test: it ends the running app first, then puts files and
    // environment in place before the new launch. An empty overrideConfig leaves the variable
    // unset, so the empty override.json that is still written is named by nothing.
    void launch(const std::string& packageConfig, const std::string& overrideConfig,
                std::map<std::string, std::string> options) {
        if (m_app) {
            m_app->end();
        }
        kit::writeFileAtomically(m_folder.path() / "resources" / Configuration::PackageFile, packageConfig);
        kit::writeFileAtomically(m_folder.path() / "override.json", overrideConfig);
        if (overrideConfig.empty()) {
            ::unsetenv(Configuration::FileVariable);
        } else {
            ::setenv(Configuration::FileVariable, (m_folder.path() / "override.json").c_str(), 1);
        }
        kit::AppOptions app;
        app.home = m_folder.path() / "home";
        app.resources = m_folder.path() / "resources";
        app.configuration = std::move(options);
        m_app = kit::AppContext::launch(std::move(app));
    }

    // Shared by all launches of one test, home folder included, so whatever an app saved there
    // would be met by the next launch.
    testing_support::TempFolder m_folder;
    std::shared_ptr<kit::AppContext> m_app;
};

TEST_F(ConfigurationTest, PackageThenFileOfTheVariableThenHostOptionsThenRunningValues) {
    const std::string package = R"({"a": "package", "b": "package", "c": "package", "d": "package", "n": 42})";
    const std::string file = R"({"b": "file", "c": "file", "d": "file"})";
    const std::map<std::string, std::string> options = {{"c", "option"}, {"d", "option"}};
    struct Case {
        const char* what;
        std::string file;
        std::map<std::string, std::string> options;
        std::vector<std::string> expected; // a, b, c, d
    };
    // The keys differ in how many layers hold them: a is in the package only, b also in the file,
    // c and d in the options too. With all layers that gives package, file, option, option. The
    // damaged file does hold a complete b before it breaks off, yet b stays "package", so nothing
    // of a broken file is taken over.
    const Case cases[] = {
        {"all layers", file, options, {"package", "file", "option", "option"}},
        {"no file named", "", options, {"package", "package", "option", "option"}},
        {"a damaged file is skipped whole",
         R"({"b": "file", "c": )",
         options,
         {"package", "package", "option", "option"}},
        {"a file that is no object", R"(["b", "file", "c", "file"])", {}, {"package", "package", "package", "package"}},
        {"no options", file, {}, {"package", "file", "file", "file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        launch(package, c.file, c.options);
        auto configuration = Configuration::shared();
        EXPECT_EQ((std::vector<std::string>{configuration->value("a"), configuration->value("b"),
                                            configuration->value("c"), configuration->value("d")}),
                  c.expected);
        // A JSON number is handed out as its text.
        EXPECT_EQ(configuration->value("n"), "42");
        EXPECT_FALSE(configuration->has("missing"));
        EXPECT_EQ(configuration->value("missing", "fallback"), "fallback");
    }

    // A value set while running wins over every layer, and goes with the app.
    launch(package, file, options);
    Configuration::shared()->setValue("d", "running");
    EXPECT_EQ(Configuration::shared()->value("d"), "running");
    // The home folder is the same as before, so falling back to "option" shows that setValue saved
    // nothing there.
    launch(package, file, options);
    EXPECT_EQ(Configuration::shared()->value("d"), "option");
}

// Origins come out as scheme, lower-case host and explicit port, without a path: the API address
// loses its capitals and final slash and keeps 8443, while the mobile site gains port 80. The ftp
// entry among the web hosts and the share address yield no origin.
TEST_F(ConfigurationTest, OwnOriginsAreThoseOfTheApiAndWebSitesAndTheWebHosts) {
    launch(R"({"api_base": "https://API.Example.cn:8443/", "stat_base": "http://stat.example.cn",
               "mobile_site_base": "http://m.example.cn", "share_url": "http://share.example.com/a",
               "taobao_oauth_base": "https://oauth.example.com", "short_url_base": "http://t.example.cn",
               "web_hosts": ["Pages.Example.cn", "http://api.example.cn:8080", "ftp://files.example.cn"]})",
           R"({"asset_base": "http://user:pw@img.example.cn/pics", "web_site_base": "http://www.example.cn"})",
           {{"stat_base", "http://127.0.0.1:9000"}});
    auto origins = Configuration::shared()->ownOrigins();
    // Sorted because the test makes no demand on the order of the origins.
    std::sort(origins.begin(), origins.end());
    // Statistics, pictures, the outside login and the shortener are servers the app talks to, not
    // pages it obeys. A bare web host stands for its https pages.
    EXPECT_EQ(origins, (std::vector<std::string>{"http://api.example.cn:8080", "http://m.example.cn:80",
                                                 "http://www.example.cn:80", "https://api.example.cn:8443",
                                                 "https://pages.example.cn:443"}));

    // Scheme, host and port must all match one origin, while the path doesn't matter. An address
    // without a port takes the default of its scheme, so the https API page without one means 443
    // and fails against 8443.
    struct Case {
        const char* url;
        bool own;
    } cases[] = {
        {"https://api.example.cn:8443/index.php/Mobile/Weixin/rzNew", true},
        {"https://api.example.cn/index.php", false},
        {"http://api.example.cn:8443/index.php", false},
        {"http://M.example.cn/page", true},
        {"https://m.example.cn/page", false},
        {"http://m.example.cn:8080/page", false},
        {"https://pages.example.cn/a", true},
        {"http://pages.example.cn/a", false},
        {"http://stat.example.cn/a", false},
        {"http://127.0.0.1:9000/a", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Configuration::shared()->isOwnPage(c.url), c.own) << c.url;
    }

    // A host option moves the trust with the address.
    Configuration::shared()->setValue("api_base", "http://10.0.0.2:8088");
    EXPECT_TRUE(Configuration::shared()->isOwnPage("http://10.0.0.2:8088/page"));
    EXPECT_FALSE(Configuration::shared()->isOwnPage("https://api.example.cn:8443/page"));
    // This origin comes from web_hosts and not from api_base, so replacing the API address leaves
    // it in place.
    EXPECT_TRUE(Configuration::shared()->isOwnPage("http://api.example.cn:8080/page")) << "still a web host";
}

} // namespace

} // namespace configuration_test
