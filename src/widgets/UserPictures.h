#pragma once
// The logged-in user's own pictures (the avatar, the user's seller avatar and QR code) in image
// views and buttons. A reply to a request carries the user's sign and drops itself when that user
// has left (SentUserSign); a picture's address carries no sign, so a load of a user's picture is
// kept here with the sign of the user it was asked for, and cancelled when that user leaves (a
// logout, another user's login): a picture still on its way then never shows and its completion
// never runs (so nothing stores it); with nobody else waiting for it, the loader keeps nothing of it
// either. Public pictures (goods, shops) load through UIImageView_WebCache and go on loading across
// a logout.

#include "UIImageView_WebCache.h"

#include "net/SentUserSign.h"

#include "kit/ui/Button.h"

#include <memory>
#include <string>
#include <vector>

class UserPictures {
public:
    using Completion = UIImageView_WebCache::Completion;

    static std::shared_ptr<UserPictures> shared();

    // As UIImageView_WebCache::setImageWithURL, for a picture of the stored user's own.
    std::shared_ptr<kit::ImageLoad> setImageWithURL(const std::shared_ptr<kit::ui::ImageView>& view,
                                                    const std::string& url, kit::ui::ImagePtr placeholder,
                                                    Completion completion = {});
    // The same for a button's picture in its normal state.
    std::shared_ptr<kit::ImageLoad> setImageWithURL(const std::shared_ptr<kit::ui::Button>& button,
                                                    const std::string& url, kit::ui::ImagePtr placeholder,
                                                    Completion completion = {});

    // Cancels every load asked for a user who is no longer the stored one: after a logout, all of
    // them. Called wherever the stored user changes; the loads of the user still there go on.
    void dropFormerUsers();

private:
    struct Kept {
        std::weak_ptr<kit::ImageLoad> load;
        SentUserSign sentFor;
    };
    std::shared_ptr<kit::ImageLoad> keep(std::shared_ptr<kit::ImageLoad> load);

    // Loads that ended and were let go of are forgotten as new ones come.
    std::vector<Kept> m_loads;
};
