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

std::shared_ptr<kit::ImageLoad> UserPictures::keep(std::shared_ptr<kit::ImageLoad> load) {
    std::erase_if(m_loads, [](const Kept& kept) { return kept.load.expired(); });
    if (load) {
        m_loads.push_back({load, SentUserSign::ofStoredUser()});
    }
    return load;
}

void UserPictures::dropFormerUsers() {
    std::vector<std::shared_ptr<kit::ImageLoad>> dropped;
    std::erase_if(m_loads, [&](const Kept& kept) {
        if (!kept.sentFor.belongsToFormerUser()) {
            return false;
        }
        if (auto load = kept.load.lock()) {
            dropped.push_back(std::move(load));
        }
        return true;
    });
    for (const auto& load : dropped) {
        load->cancel();
    }
}
