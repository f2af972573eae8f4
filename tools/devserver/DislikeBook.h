#pragma once
// The goods each user (by sign) said they do not like ("Goods/addDislike"), kept with what the other
// requests change under the goods' own ids: the user's lists leave them out from then on, on every
// phone, as the phone that was told leaves them out of what it shows.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace devserver {

class GoodsCatalogue;
class KeptState;

class DislikeBook {
public:
    DislikeBook(std::shared_ptr<KeptState> kept, std::shared_ptr<const GoodsCatalogue> catalogue)
        : m_kept(std::move(kept)), m_catalogue(std::move(catalogue)) {}

    // `goods`: whatever id a list gave the goods item; `reason` the id of one of the reasons.
    void keep(const std::string& sign, const std::string& goods, const std::string& reason);
    // The own ids of the goods the user does not like; none without a sign.
    std::set<int64_t> disliked(const std::string& sign) const;

private:
    std::shared_ptr<KeptState> m_kept;
    std::shared_ptr<const GoodsCatalogue> m_catalogue;
};

} // namespace devserver
