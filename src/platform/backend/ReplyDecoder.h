#pragma once
// Decodes a reply body into a document, bounded in depth: the protocol's
// replies nest a handful of levels, so a body that nests deeper than
// MAX_REPLY_DEPTH is refused as it is read, before its levels are built (a
// megabyte of brackets would otherwise become hundreds of megabytes of
// nodes). A refused or malformed body decodes to a discarded value.

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tk {

inline constexpr std::size_t MAX_REPLY_DEPTH = 32;

nlohmann::json DecodeReply(std::string_view body);

} // namespace tk
