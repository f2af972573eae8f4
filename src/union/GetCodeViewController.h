#pragma once
// The union's guide "获得微商身份露米码": the server's page on how a seller gets the confirmation
// code, opened from the audit page.

#include "UnionWebPage.h"

class GetCodeViewController : public UnionWebPage {
public:
    static constexpr const char* PagePath = "WsWap/confirmCodeGuide";

    void viewDidLoad() override;
};
