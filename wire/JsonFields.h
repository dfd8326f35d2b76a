#pragma once
// Each message lists its fields once, in a member template
//
//     template <class V> void Fields(V& v) { v.Required("TitleId", titleId, Length { 1, 100 }); ... }
//
// and the two visitors below turn that one list into the decoder, which checks
// every field and names the ones that are wrong, and into the encoder. Fields
// the list does not name are ignored on decoding; a JSON null counts as absent.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "wire/WireError.h"

namespace tk::wire {

using Json = nlohmann::json;

// Rules a decoded value must keep; each answers what is wrong, or nothing.
struct Length { // in Unicode code points
    size_t min, max;
    std::optional<std::string> operator()(const std::string& value) const;
};
struct Range {
    int64_t min, max;
    std::optional<std::string> operator()(int64_t value) const;
};
struct CurrencyCode { // two upper-case letters or digits
    std::optional<std::string> operator()(const std::string& value) const;
};
struct MaxItems {
    size_t max;
    template <class T>
    std::optional<std::string> operator()(const std::vector<T>& value) const
    {
        if (value.size() <= max)
            return std::nullopt;
        return "must hold at most " + std::to_string(max) + " entries";
    }
};

// Code points of a UTF-8 text (the JSON parser has already refused bad UTF-8).
size_t CodePointCount(const std::string& utf8);

class JsonReader;
class JsonWriter;
template <class T>
concept Message = requires(T& message, JsonReader& reader) { message.Fields(reader); };

class JsonReader {
public:
    JsonReader(const Json& object, std::string prefix, FieldErrors& errors)
        : object_(object)
        , prefix_(std::move(prefix))
        , errors_(errors)
    {
    }

    template <class T, class... Rules>
    void Required(const char* name, T& out, Rules... rules)
    {
        if (const Json* value = Find(name))
            Read(*value, Path(name), out, errors_, rules...);
        else
            errors_[Path(name)].push_back("is required");
    }
    template <class T, class... Rules>
    void Optional(const char* name, T& out, Rules... rules)
    {
        if (const Json* value = Find(name))
            Read(*value, Path(name), out, errors_, rules...);
    }
    template <class T, class... Rules>
    void Optional(const char* name, std::optional<T>& out, Rules... rules)
    {
        if (const Json* value = Find(name)) {
            T decoded {};
            if (Read(*value, Path(name), decoded, errors_, rules...))
                out = std::move(decoded);
        }
    }

    // Decodes `value` into `out` and checks the rules; false (with the
    // problems noted under `path`) when it does not fit.
    template <class T, class... Rules>
    static bool Read(const Json& value, const std::string& path, T& out, FieldErrors& errors, Rules... rules)
    {
        if (!ReadValue(value, path, out, errors))
            return false;
        bool ok = true;
        (Check(rules, out, path, errors, ok), ...);
        return ok;
    }

private:
    template <class Rule, class T>
    static void Check(const Rule& rule, const T& value, const std::string& path, FieldErrors& errors, bool& ok)
    {
        if (auto problem = rule(value)) {
            errors[path].push_back(*problem);
            ok = false;
        }
    }

    static bool ReadValue(const Json& value, const std::string& path, std::string& out, FieldErrors& errors);
    static bool ReadValue(const Json& value, const std::string& path, bool& out, FieldErrors& errors);
    static bool ReadValue(const Json& value, const std::string& path, int32_t& out, FieldErrors& errors);
    static bool ReadValue(const Json& value, const std::string& path, uint32_t& out, FieldErrors& errors);
    static bool ReadValue(const Json& value, const std::string& path, int64_t& out, FieldErrors& errors);

    template <class T>
    static bool ReadValue(const Json& value, const std::string& path, std::vector<T>& out, FieldErrors& errors)
    {
        if (!value.is_array())
            return Wrong(path, "must be an array", errors);
        bool ok = true;
        out.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i)
            ok = Read(value[i], path + "[" + std::to_string(i) + "]", out[i], errors) && ok;
        return ok;
    }
    template <class T>
    static bool ReadValue(const Json& value, const std::string& path, std::map<std::string, T>& out, FieldErrors& errors)
    {
        if (!value.is_object())
            return Wrong(path, "must be an object", errors);
        bool ok = true;
        for (auto it = value.begin(); it != value.end(); ++it)
            ok = Read(it.value(), path + "." + it.key(), out[it.key()], errors) && ok;
        return ok;
    }
    template <Message T>
    static bool ReadValue(const Json& value, const std::string& path, T& out, FieldErrors& errors)
    {
        if (!value.is_object())
            return Wrong(path, "must be an object", errors);
        size_t before = errors.size();
        JsonReader inner(value, path, errors);
        out.Fields(inner);
        return errors.size() == before;
    }

    static bool Wrong(const std::string& path, const std::string& problem, FieldErrors& errors);
    const Json* Find(const char* name) const;
    std::string Path(const char* name) const { return prefix_.empty() ? name : prefix_ + "." + name; }

    const Json& object_;
    std::string prefix_;
    FieldErrors& errors_;
};

class JsonWriter {
public:
    explicit JsonWriter(Json& out)
        : out_(out)
    {
    }

    template <class T, class... Rules>
    void Required(const char* name, const T& value, Rules...)
    {
        out_[name] = ToJson(value);
    }
    template <class T, class... Rules>
    void Optional(const char* name, const T& value, Rules...)
    {
        out_[name] = ToJson(value);
    }
    template <class T, class... Rules>
    void Optional(const char* name, const std::optional<T>& value, Rules...)
    {
        if (value)
            out_[name] = ToJson(*value);
    }

    template <class T>
    static Json ToJson(const T& value)
    {
        if constexpr (Message<T>) {
            Json object = Json::object();
            JsonWriter writer(object);
            // Fields() is shared with the reader and so not const; the writer
            // only reads through it.
            const_cast<T&>(value).Fields(writer);
            return object;
        } else {
            return Json(value);
        }
    }
    template <class T>
    static Json ToJson(const std::vector<T>& values)
    {
        Json array = Json::array();
        for (const auto& value : values)
            array.push_back(ToJson(value));
        return array;
    }
    template <class T>
    static Json ToJson(const std::map<std::string, T>& values)
    {
        Json object = Json::object();
        for (const auto& [key, value] : values)
            object[key] = ToJson(value);
        return object;
    }

private:
    Json& out_;
};

// The message `json` holds, or nothing with every problem in `errors`.
template <Message T>
std::optional<T> Decode(const Json& json, FieldErrors& errors)
{
    T message {};
    if (!json.is_object()) {
        errors["(body)"].push_back("must be a JSON object");
        return std::nullopt;
    }
    JsonReader reader(json, "", errors);
    message.Fields(reader);
    if (!errors.empty())
        return std::nullopt;
    return message;
}

template <Message T>
Json Encode(const T& message)
{
    return JsonWriter::ToJson(message);
}

} // namespace tk::wire
