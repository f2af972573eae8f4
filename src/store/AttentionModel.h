#pragma once
// A picture taken out of an article, as the shared list shows it and the picture viewer opens it:
// the server's id of the shared picture (sent back to take it out of the list), the article it
// comes from with its title, and the picture's address and caption. The article page makes records
// with only the address and caption.

#include "RecordFields.h"

#include "kit/base/Value.h"

#include <memory>
#include <span>
#include <string>

class AttentionModel : public ArchivedRecord<AttentionModel> {
public:
    static constexpr const char* ArchiveClassName = "AttentionModel";

    // One item of the shared list, whose picture fields stand at its top level. A missing or null
    // key leaves its field empty.
    static std::shared_ptr<AttentionModel> jsonPaserOnePictureWithDictionary(const kit::Value& dictionary);
    // The field table: equality, the keyed archive and the reply keys.
    static std::span<const RecordField<AttentionModel>> fields();

    std::string object_id;
    std::string article_id;
    std::string article_title;
    std::string image_url;
    std::string image_desc;
};
