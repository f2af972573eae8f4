/*
 * Starts picture loads and remembers each one weakly, with the sign of the user stored at that
 * moment and whether it is an avatar. The setters all pass through keep; a new avatar and a change
 * of user both cancel through cancelKept, each with its own test. The list owns no load.
 */
#include "UserPictures.h"

#include "kit/base/AppContext.h"
#include "kit/services/RemoteImage.h"

#include <algorithm>
#include <utility>

std::shared_ptr<UserPictures> UserPictures::shared() {
    return kit::AppContext::current().shared<UserPictures>();
}

std::shared_ptr<kit::ImageLoad> UserPictures::setImageWithURL(const std::shared_ptr<kit::ui::ImageView>& view,
                                                              const std::string& url, kit::ui::ImagePtr placeholder,
                                                              Completion completion) {
    return keep(kit::loadImageInto(view, url, std::move(placeholder), std::move(completion)));
}

std::shared_ptr<kit::ImageLoad> UserPictures::setImageWithURL(const std::shared_ptr<kit::ui::Button>& button,
                                                              const std::string& url, kit::ui::ImagePtr placeholder,
                                                              Completion completion) {
    return keep(kit::loadImageInto(button, url, std::move(placeholder), std::move(completion)));
}

std::shared_ptr<kit::ImageLoad> UserPictures::setAvatarWithURL(const std::shared_ptr<kit::ui::ImageView>& view,
                                                               const std::string& url, kit::ui::ImagePtr placeholder) {
    return keep(kit::loadImageInto(view, url, std::move(placeholder)), true);
}

std::shared_ptr<kit::ImageLoad> UserPictures::setAvatarWithURL(const std::shared_ptr<kit::ui::Button>& button,
                                                               const std::string& url, kit::ui::ImagePtr placeholder,
                                                               bool keepLanded) {
    Completion completion;
    if (keepLanded) {
        // Runs only while no newer avatar was accepted and the user is still there: either
        // cancels the load first.
        completion = [address = url](bool loaded) {
            // The completion is told only whether the load succeeded, so the picture is read back
            // from the memory cache by its address; if it is not there, nothing is stored.
            auto loader = kit::ImageLoader::shared();
            if (auto shown = loaded ? loader->imageFromMemory(address) : nullptr) {
                loader->storeImage(shown, AvatarImageKey, true);
            }
        };
    }
    return keep(kit::loadImageInto(button, url, std::move(placeholder), std::move(completion)), true);
}

// Older avatar loads are cancelled before the store, so none of their completions can write over
// the new picture. A null picture still cancels them but leaves the key as it was.
void UserPictures::keepAcceptedAvatar(std::shared_ptr<const kit::DecodedImage> picture) {
    cancelKept([](const Kept& kept) { return kept.avatar; });
    if (picture) {
        kit::ImageLoader::shared()->storeImage(std::move(picture), AvatarImageKey, true);
    }
}

void UserPictures::dropFormerUsers() {
    cancelKept([](const Kept& kept) { return kept.sentFor.belongsToFormerUser(); });
}

std::shared_ptr<kit::ImageLoad> UserPictures::keep(std::shared_ptr<kit::ImageLoad> load, bool avatar) {
    // Expired entries are swept on each new load, which keeps the list from growing without end.
    std::erase_if(m_loads, [](const Kept& kept) { return kept.load.expired(); });
    if (load) {
        m_loads.push_back({load, SentUserSign::ofStoredUser(), avatar});
    }
    return load;
}

// The body stands in this file only, so the template can be used only from here.
template <class Drops> void UserPictures::cancelKept(Drops drops) {
    // Cancelled once the list is settled, so that nothing a cancel sets off meets it half changed.
    std::vector<std::shared_ptr<kit::ImageLoad>> dropped;
    std::erase_if(m_loads, [&](const Kept& kept) {
        if (!drops(kept)) {
            return false;
        }
        // An entry whose load has already gone is forgotten without a cancel.
        if (auto load = kept.load.lock()) {
            dropped.push_back(std::move(load));
        }
        return true;
    });
    // The strong references in `dropped` keep each load alive until its cancel has returned.
    for (const auto& load : dropped) {
        load->cancel();
    }
}
