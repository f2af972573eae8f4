/*
 * Builds the tag-list request for a footprint and turns the reply into TagModel objects, keeping
 * nothing between the two steps. The footprint's kind decides between a GET that carries only its
 * id and a POST whose pairs come from typePairs. The caller starts the returned request and later
 * passes the parsed reply to tagsFromReply, which reads each entry through tagOf.
 */
#include "FeedTagListRequest.h"

#include "net/AppConfig.h"
#include "store/FootprintsModel.h"
#include "store/GoodsModel.h"
#include "store/TagModel.h"
#include "widgets/Utils.h"

#include <nlohmann/json.hpp>

namespace {

bool nullOrMissing(const kit::Value& object, const char* key) {
    return kit::isNull(kit::member(object, key));
}

// Only the id and the name are required; a null or missing one gives nullptr, which tagsFromReply
// drops. The other fields are read without such a check.
std::shared_ptr<TagModel> tagOf(const kit::Value& entry) {
    if (!entry.is_object() || nullOrMissing(entry, "tag_id") || nullOrMissing(entry, "tag_name")) {
        return nullptr;
    }
    auto tag = TagModel::initTag();
    tag->tag_id = kit::readInteger(entry, "tag_id");
    tag->tagName = kit::readText(entry, "tag_name");
    tag->followed_num = kit::readInteger(entry, "followed_num");
    tag->effectCnt = kit::readInteger(entry, "valid_num");
    tag->tagDesc = kit::readText(entry, "tag_desc");
    const kit::Value* templateText = kit::member(entry, "template");
    tag->cellTemplate =
        GoodsModel::mostSuitableTemplateFromString(templateText ? kit::textOf(*templateText) : std::nullopt);
    // The model's initial type is passed as the fallback, so the value set by initTag is not lost
    // to a zero.
    tag->tagType = kit::readInteger(entry, "tag_type", tag->tagType);
    return tag;
}

} // namespace

FeedTagListRequest::Pairs FeedTagListRequest::typePairs(const FootprintsModel& footprint) {
    std::string type;
    std::string object = std::to_string(footprint.fpID);
    switch (footprint.fpCat) {
    // These kinds send their own number as the type, so kind 7 with fpID 12 gives type "7" and
    // object "12".
    case FootprintsModel::KindShop:
    case 5:
    case 6:
    case 7:
    case 8:
        type = std::to_string(footprint.fpCat);
        break;
    case FootprintsModel::KindKeyword:
        // An fpID of 0 still counts as a known id; only a negative one switches to the name.
        if (footprint.fpID >= 0) {
            type = "3";
        } else {
            // A keyword known only by its name is looked up by name.
            type = "4";
            object = footprint.fpName;
        }
        break;
    default:
        break;
    }
    return {{"type", type}, {"object", object}, {"shops", Utils::configParameter()}};
}

std::shared_ptr<MMHTTPRequest> FeedTagListRequest::request(const FootprintsModel& footprint,
                                                           MMHTTPRequest::Delegate delegate) {
    std::string root = AppConfig::shared()->apiRoot();
    std::shared_ptr<MMHTTPRequest> request;
    if (footprint.fpCat == FootprintsModel::KindChannel) {
        request = MMHTTPRequest::getWithBaseURLString(
            root + ChannelPath, MMHTTPRequest::pathForm({{"channel_id", std::to_string(footprint.fpID)}}),
            std::move(delegate));
    } else {
        // The same pairs go into the URL form and the body, so they are built once and cannot
        // differ.
        Pairs pairs = typePairs(footprint);
        request =
            MMHTTPRequest::postWithBaseURLString(root + TypePath, MMHTTPRequest::pathForm(pairs), std::move(delegate));
        request->setHTTPBody(MMHTTPRequest::formBody(pairs));
    }
    request->setTag(RequestTag);
    return request;
}

std::optional<FeedTagListRequest::TagList> FeedTagListRequest::tagsFromReply(const kit::Value& reply) {
    const kit::Value* data = reply.is_object() ? kit::member(reply, "data") : nullptr;
    // An empty "data" list passes this check and gives an empty TagList, which callers can tell
    // apart from the nullopt of a reply without a list.
    if (!data || !data->is_array()) {
        return std::nullopt;
    }
    TagList tags;
    for (const kit::Value& entry : *data) {
        if (auto tag = tagOf(entry)) {
            tags.push_back(std::move(tag));
        }
    }
    return tags;
}
