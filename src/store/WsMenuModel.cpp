/*
 * Builds service menu items from reply objects by way of a table that names the reply key of each
 * field. The id has its own rule, and a false answer from it makes the whole item fail; the other
 * rows use the table's plain reading. Reply keys can differ from field names, as is_del is filled
 * from "is_ios_del".
 */
#include "WsMenuModel.h"

#include <nlohmann/json.hpp>

namespace {

// A menu item needs an id: a missing or empty one refuses it, a null one is let through empty.
bool menuID(std::string& field, const kit::Value* found) {
    // The string check must come first, because get_ref throws on a value of another type.
    if (!found || (found->is_string() && found->get_ref<const std::string&>().empty())) {
        return false;
    }
    if (!found->is_null()) {
        field = kit::textOf(*found).value_or("");
    }
    return true;
}

constexpr RecordField<WsMenuModel> MenuFields[] = {
    field<&WsMenuModel::menu_id>().reply<menuID>("id"), field<&WsMenuModel::title>().reply("title"),
    field<&WsMenuModel::desc>().reply("desc"),          field<&WsMenuModel::share_title>().reply("share_title"),
    field<&WsMenuModel::icon_url>().reply("icon_url"),  field<&WsMenuModel::sybz_url>().reply("sybz_url"),
    field<&WsMenuModel::jfyl_url>().reply("jfyl_url"),  field<&WsMenuModel::zysx_url>().reply("zysx_url"),
    field<&WsMenuModel::tzlj_url>().reply("tzlj_url"),  field<&WsMenuModel::ksjr_url>().reply("ksjr_url"),
    field<&WsMenuModel::is_del>().reply("is_ios_del"),
};

} // namespace

std::span<const RecordField<WsMenuModel>> WsMenuModel::fields() {
    return MenuFields;
}

std::shared_ptr<WsMenuModel> WsMenuModel::jsonPaserOneWsMenuWithDictionary(const kit::Value& dictionary) {
    return initWithDictionary(dictionary);
}

std::shared_ptr<WsMenuModel> WsMenuModel::initWithDictionary(const kit::Value& dictionary) {
    if (!dictionary.is_object()) {
        return nullptr;
    }
    auto menu = std::make_shared<WsMenuModel>();
    // An item that fails is discarded, even if some fields were already filled.
    return readReplyFields(fields(), *menu, dictionary) ? menu : nullptr;
}
