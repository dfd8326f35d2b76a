#include "platform/backend/ReplyDecoder.h"

namespace tk {

namespace {

// The library's document builder with a depth check in front of each new
// object or array; returning false stops the parse at once.
class BoundedBuilder : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
public:
    using Base = nlohmann::detail::json_sax_dom_parser<nlohmann::json>;
    explicit BoundedBuilder(nlohmann::json& root) : Base(root, false) { }

    bool start_object(std::size_t length) { return Enter() && Base::start_object(length); }
    bool start_array(std::size_t length) { return Enter() && Base::start_array(length); }
    bool end_object()
    {
        --depth_;
        return Base::end_object();
    }
    bool end_array()
    {
        --depth_;
        return Base::end_array();
    }

private:
    bool Enter() { return ++depth_ <= MAX_REPLY_DEPTH; }

    std::size_t depth_ = 0;
};

} // namespace

nlohmann::json DecodeReply(std::string_view body)
{
    nlohmann::json document;
    BoundedBuilder builder(document);
    if (!nlohmann::json::sax_parse(body, &builder, nlohmann::json::input_format_t::json, true, false))
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return document;
}

} // namespace tk
