/*
 * Builds the JSON body of a success or an error reply and takes such a body apart again.
 * OpenEnvelope tells the two apart by which keys are present, so a key renamed in a builder must
 * be renamed there too.
 */
#include "wire/Envelope.h"

namespace tk::wire {

Json SuccessEnvelope(Json data)
{
    // A null, array or scalar becomes an empty object, since OpenEnvelope reads a "data" that is
    // not an object as an error.
    if (!data.is_object())
        data = Json::object();
    return Json { { "code", 200 }, { "status", "OK" }, { "data", std::move(data) } };
}

Json ErrorEnvelope(const WireError& error)
{
    int status = error.HttpStatus();
    Json body {
        { "code", status },
        { "status", std::string(HttpStatusName(status)) },
        { "error", std::string(ErrorName(error.code)) },
        { "errorCode", static_cast<int>(error.code) },
        { "errorMessage", error.message.empty() ? std::string(ErrorName(error.code)) : error.message },
    };
    if (!error.details.empty())
        body["errorDetails"] = error.details;
    return body;
}

std::variant<Json, ReplyError> OpenEnvelope(const Json& body)
{
    if (!body.is_object())
        return ReplyError { 0, "", "the reply is not a JSON object", 0 };
    auto text = [&](const char* key) {
        auto it = body.find(key);
        return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto number = [&](const char* key) {
        auto it = body.find(key);
        if (it == body.end() || !it->is_number_integer())
            return 0;
        // The bounds are checked before narrowing to int: 1000 passes, while -1 and 5000000000
        // both become 0.
        int64_t value = it->get<int64_t>();
        return value >= 0 && value <= 1000000 ? static_cast<int>(value) : 0;
    };
    auto data = body.find("data");
    // An "error" key wins even when a valid "data" object stands beside it.
    if (body.contains("error") || data == body.end() || !data->is_object())
        return ReplyError { number("errorCode"), text("error"), text("errorMessage"), number("code") };
    return *data;
}

} // namespace tk::wire
