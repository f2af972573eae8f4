#include "WsMenuModel.h"

#include <nlohmann/json.hpp>

std::shared_ptr<WsMenuModel> WsMenuModel::jsonPaserOneWsMenuWithDictionary(const kit::Value& dictionary) {
    return initWithDictionary(dictionary);
}

std::shared_ptr<WsMenuModel> WsMenuModel::initWithDictionary(const kit::Value& dictionary) {
    if (!dictionary.is_object()) {
        return nullptr;
    }
    const kit::Value* id = kit::member(dictionary, "id");
    if (!id || (id->is_string() && id->get_ref<const std::string&>().empty())) {
        return nullptr;
    }
    auto menu = std::make_shared<WsMenuModel>();
    if (!id->is_null()) {
        menu->menu_id = kit::textOf(*id).value_or("");
    }
    menu->title = kit::readText(dictionary, "title");
    menu->desc = kit::readText(dictionary, "desc");
    menu->share_title = kit::readText(dictionary, "share_title");
    menu->icon_url = kit::readText(dictionary, "icon_url");
    menu->sybz_url = kit::readText(dictionary, "sybz_url");
    menu->jfyl_url = kit::readText(dictionary, "jfyl_url");
    menu->zysx_url = kit::readText(dictionary, "zysx_url");
    menu->tzlj_url = kit::readText(dictionary, "tzlj_url");
    menu->ksjr_url = kit::readText(dictionary, "ksjr_url");
    menu->is_del = kit::readInteger(dictionary, "is_ios_del");
    return menu;
}
