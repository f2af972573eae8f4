#pragma once
// The logged-in user's own pictures (the avatar, the user's seller avatar and QR code) in image
// views and buttons. A reply to a request carries the user's sign and drops itself when that user
// has left (SentUserSign); a picture's address carries no sign, so a load of a user's picture is
// kept here with the sign of the user it was asked for, and cancelled when that user leaves (a
// logout, another user's login): a picture still on its way then never shows and its completion
// never runs (so nothing stores it); with nobody else waiting for it, the loader keeps nothing of it
// either. The same holds for the avatar once the server has accepted a new one: a face asked for
// before the upload is the former face, and is dropped as a former user's picture is, so it never
// replaces the new one under AvatarImageKey. Every write of that key goes through here. Public
// pictures (goods, shops) load through UIImageView_WebCache and go on loading across a logout.

#include "UIImageView_WebCache.h"

#include "net/SentUserSign.h"

#include "kit/net/ImageLoader.h"
#include "kit/ui/Button.h"

#include <memory>
#include <string>
#include <vector>

class UserPictures {
public:
    using Completion = UIImageView_WebCache::Completion;

    // The image cache's key of the user's own avatar (memory and disk), which the Mine page shows
    // at once.
    static constexpr const char* AvatarImageKey = "AvatarImage";

    static std::shared_ptr<UserPictures> shared();

    // As UIImageView_WebCache::setImageWithURL, for a picture of the stored user's own.
    std::shared_ptr<kit::ImageLoad> setImageWithURL(const std::shared_ptr<kit::ui::ImageView>& view,
                                                    const std::string& url, kit::ui::ImagePtr placeholder,
                                                    Completion completion = {});
    // The same for a button's picture in its normal state.
    std::shared_ptr<kit::ImageLoad> setImageWithURL(const std::shared_ptr<kit::ui::Button>& button,
                                                    const std::string& url, kit::ui::ImagePtr placeholder,
                                                    Completion completion = {});

    // The stored user's avatar, dropped as well when a new avatar is accepted before it lands.
    std::shared_ptr<kit::ImageLoad> setAvatarWithURL(const std::shared_ptr<kit::ui::ImageView>& view,
                                                     const std::string& url, kit::ui::ImagePtr placeholder);
    // The same for a button; with `keepLanded`, the picture that lands (as the loader read it for
    // the button) is kept under AvatarImageKey, in memory and on disk.
    std::shared_ptr<kit::ImageLoad> setAvatarWithURL(const std::shared_ptr<kit::ui::Button>& button,
                                                     const std::string& url, kit::ui::ImagePtr placeholder,
                                                     bool keepLanded);

    // The server has accepted `picture` as the user's avatar: it is kept under AvatarImageKey, and
    // every avatar asked for before it is cancelled.
    void keepAcceptedAvatar(std::shared_ptr<const kit::DecodedImage> picture);

    // Cancels every load asked for a user who is no longer the stored one: after a logout, all of
    // them. Called wherever the stored user changes; the loads of the user still there go on.
    void dropFormerUsers();

private:
    struct Kept {
        std::weak_ptr<kit::ImageLoad> load;
        SentUserSign sentFor;
        bool avatar = false;
    };
    std::shared_ptr<kit::ImageLoad> keep(std::shared_ptr<kit::ImageLoad> load, bool avatar = false);
    // Cancels the loads kept for which `drops` holds, and forgets them.
    template <class Drops> void cancelKept(Drops drops);

    // Loads that ended and were let go of are forgotten as new ones come.
    std::vector<Kept> m_loads;
};
