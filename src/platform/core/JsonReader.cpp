#include "platform/core/JsonReader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tk {

namespace {

using Json = nlohmann::json;

// Builds the document through nlohmann's own DOM builder while keeping the
// JSON pointer of the value being read, so a failure can say where it is.
class TrackingParser {
public:
    explicit TrackingParser(Json& out) : dom_(out, false) { }

    bool null() { return Value() && dom_.null(); }
    bool boolean(bool value) { return Value() && dom_.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return Value() && dom_.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Value() && dom_.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const std::string& text) { return Value() && dom_.number_float(value, text); }
    bool string(std::string& value) { return Value() && dom_.string(value); }
    bool binary(Json::binary_t& value) { return Value() && dom_.binary(value); }
    bool start_object(size_t size) { return Open(false) && dom_.start_object(size); }
    bool key(std::string& key)
    {
        frames_.back().key = key;
        return dom_.key(key);
    }
    bool end_object() { return Close() && dom_.end_object(); }
    bool start_array(size_t size) { return Open(true) && dom_.start_array(size); }
    bool end_array() { return Close() && dom_.end_array(); }
    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception& e)
    {
        error_ = Pointer(NextToken()) + ": not valid JSON: " + e.what();
        return false;
    }

    const std::string& error() const { return error_; }

private:
    struct Frame {
        bool array = false;
        size_t next = 0; // index of the next element of an array
        std::string key; // last key of an object
        std::string token; // this container's step in the pointer
    };

    // The pointer step of the value about to be read.
    std::string NextToken() const
    {
        if (frames_.empty())
            return {};
        const Frame& top = frames_.back();
        return "/" + (top.array ? std::to_string(top.next) : JsonPointerStep(top.key));
    }
    std::string Pointer(const std::string& last) const
    {
        std::string pointer;
        for (auto& frame : frames_)
            pointer += frame.token;
        pointer += last;
        return pointer.empty() ? "/" : pointer;
    }
    bool Value()
    {
        if (!frames_.empty() && frames_.back().array)
            ++frames_.back().next;
        return true;
    }
    bool Open(bool array)
    {
        std::string token = NextToken();
        if (frames_.size() >= JsonReader::MAX_DEPTH) {
            error_ = Pointer(token) + ": nested deeper than " + std::to_string(JsonReader::MAX_DEPTH) + " levels";
            return false;
        }
        Value();
        frames_.push_back({ array, 0, {}, std::move(token) });
        return true;
    }
    bool Close()
    {
        frames_.pop_back();
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    std::vector<Frame> frames_;
    std::string error_;
};

} // namespace

std::string JsonPointerStep(const std::string& key)
{
    std::string out;
    for (char c : key)
        out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return out;
}

bool JsonReader::Parse(const std::string& text, const std::string& file, Json& out, std::vector<std::string>& errors)
{
    Json doc;
    TrackingParser parser(doc);
    bool ok = false;
    try {
        ok = Json::sax_parse(text, &parser);
    } catch (const std::exception& e) {
        // The parser reports through parse_error; anything else (memory) is
        // still this file's fault to the reader.
        errors.push_back(file + ": /: cannot be read: " + e.what());
        return false;
    }
    if (!ok) {
        errors.push_back(file + ": " + (parser.error().empty() ? "/: not valid JSON" : parser.error()));
        return false;
    }
    out = std::move(doc);
    return true;
}

bool JsonReader::ReadFile(const std::string& path, Json& out, std::vector<std::string>& errors)
{
    // Only regular files: a FIFO or a device at the path would block here.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        errors.push_back(path + (std::filesystem::exists(path, ec) ? ": not a regular file" : ": cannot open the file"));
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path + ": cannot open the file");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, out, errors);
}

} // namespace tk
