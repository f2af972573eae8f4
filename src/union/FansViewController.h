#pragma once
// The union's help page "为什么要加入微商联盟": the server's page on why sellers join, opened by the
// "faqFans" messages of the union pages and of the get-fans pages.

#include "UnionWebPage.h"

class FansViewController : public UnionWebPage {
public:
    static constexpr const char* PagePath = "Weixin/faqFans";

    void viewDidLoad() override;
};
