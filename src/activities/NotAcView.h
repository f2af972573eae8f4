#pragma once
// The placeholder of an empty activity list: a picture and, by type, "no activities yet" or, where
// a user may not publish, why.

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>

class NotAcView : public kit::ui::View {
public:
    static constexpr int64_t NoActivitiesType = 1;
    // Why the user may not publish: the testing notice of a member whose publishing is not open yet.
    static constexpr int64_t PublishNoticeType = 2;
    // The WeChat account that opens publishing to a union member on trial.
    static constexpr const char* ServiceWeChatName = "露米微商助手";

    static std::shared_ptr<NotAcView> initWithFrame(const kit::ui::Rect& frame);
    explicit NotAcView(const kit::ui::Rect& frame);

    // The notice of a user whose publishing is not open yet: ask the service's WeChat account.
    static std::string trialNotice();

    int64_t type() const { return m_type; }
    void setType(int64_t type);
    // The publish notice as the trial notice, whether or not the user is a union member (the
    // get-fans hub's testing panel).
    void showTrialNotice();

    const std::shared_ptr<kit::ui::ImageView>& test_image() const { return m_test_image; }
    const std::shared_ptr<kit::ui::Label>& test_label() const { return m_test_label; }

private:
    void build();

    int64_t m_type = 0;
    std::shared_ptr<kit::ui::ImageView> m_test_image;
    std::shared_ptr<kit::ui::Label> m_test_label;
};
