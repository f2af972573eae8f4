#pragma once
// The union's join page: the server's page for joining the seller union ("加入微商联盟") or, for a
// member, the page of the member's invitation code ("我的露米码"); the page is the same. The page
// asks the app to copy texts and WeChat ids, to open WeChat, the identity guide, the help page and
// a share panel that sends the user on to WeChat.

#include "UnionBridgePage.h"

#include <cstdint>
#include <string>

class CheckViewController : public UnionBridgePage {
public:
    static constexpr const char* PagePath = "Weixin/renzheng";

    // Pushes a new join page for a user of union status `cerStatus`, as every invitation to join
    // does.
    static void open(int64_t cerStatus);

    // Stores the union status (0: not a member) and builds the whole page; openers call it once
    // before the push.
    void setCerStatus(int64_t cerStatus);
    int64_t cerStatus() const { return m_cerStatus; }
    // Kept for openers; nothing shows it.
    void setTitleString(std::string titleString) { m_titleString = std::move(titleString); }
    const std::string& titleString() const { return m_titleString; }

    // Pushes the identity guide without a seller record.
    void checkbuttonAction();
    void rightBtnAction() { createShareView(); }

protected:
    void handleTypedMessage(const std::string& type, const kit::Value& message) override;

private:
    int64_t m_cerStatus = 0;
    std::string m_titleString;
};
