#pragma once
// The values of a URL's query ("a=1&name=%EB%AF%BC"), percent-decoded and
// '+' read as a space.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tk::server {

class QueryString {
public:
    // The query after the '?' of `target`; a malformed escape is kept as it
    // stands.
    static QueryString Of(std::string_view target);

    std::optional<std::string> Get(const std::string& name) const;
    // Reads the value as a whole number in [low, high] into `value` (left as
    // it is when absent); false when it is there and anything else.
    bool Number(const std::string& name, long long low, long long high, long long& value) const;
    static std::string Decode(std::string_view text);

private:
    std::map<std::string, std::string> values_;
};

} // namespace tk::server
