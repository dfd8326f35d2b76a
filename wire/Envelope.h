#pragma once
// The two envelopes every reply comes in.
//
// Success: {"code": 200, "status": "OK", "data": {...}}. A client takes a reply
// for an error when it has an "error" key or lacks "data", so a success
// always carries "data" (an empty object at least) and never "error".

#include <string>
#include <variant>

#include "wire/JsonFields.h"
#include "wire/WireError.h"

namespace tk::wire {

Json SuccessEnvelope(Json data);
Json ErrorEnvelope(const WireError& error);

// What a client reads out of a reply body.
struct ReplyError {
    int errorCode = 0; // may be a number this build does not know
    std::string error;
    std::string errorMessage;
    int httpStatus = 0;
};
// The reply's "data", or the error it reports (a reply that fits neither
// envelope is an error with code 0).
std::variant<Json, ReplyError> OpenEnvelope(const Json& body);

} // namespace tk::wire
