/*
 * Maps error codes to names, numbers and HTTP statuses, and builds the error that reports bad
 * fields. Three of the lookups expand the TK_WIRE_ERRORS table into switch cases, so a new row
 * reaches them all and two rows with the same number do not compile.
 */
#include "wire/WireError.h"

namespace tk::wire {

std::string_view ErrorName(ErrorCode code)
{
    switch (code) {
#define TK_WIRE_NAME(name, number, http) \
    case ErrorCode::name:                \
        return #name;
        TK_WIRE_ERRORS(TK_WIRE_NAME)
#undef TK_WIRE_NAME
    }
    // Reached only by a value cast to ErrorCode from a number the table lacks.
    return "Unknown";
}

int HttpStatusOf(ErrorCode code)
{
    switch (code) {
#define TK_WIRE_HTTP(name, number, http) \
    case ErrorCode::name:                \
        return http;
        TK_WIRE_ERRORS(TK_WIRE_HTTP)
#undef TK_WIRE_HTTP
    }
    return 500;
}

std::string_view HttpStatusName(int httpStatus)
{
    switch (httpStatus) {
    case 200: return "OK";
    case 400: return "BadRequest";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "NotFound";
    case 405: return "MethodNotAllowed";
    case 429: return "TooManyRequests";
    case 500: return "InternalServerError";
    case 503: return "ServiceUnavailable";
    default: return "Error";
    }
}

std::optional<ErrorCode> ErrorCodeFromNumber(int number)
{
    switch (number) {
#define TK_WIRE_FROM(name, value, http) \
    case value:                         \
        return ErrorCode::name;
        TK_WIRE_ERRORS(TK_WIRE_FROM)
#undef TK_WIRE_FROM
    }
    return std::nullopt;
}

WireError WireError::InvalidParams(FieldErrors details)
{
    std::string message = "Invalid input parameters";
    const char* separator = ": ";
    // The map is ordered by field name, so the text is stable, for example "Invalid input
    // parameters: Amount is required; PlayFabId must be a string".
    for (const auto& [field, problems] : details)
        for (const auto& problem : problems) {
            message += separator + field + " " + problem;
            separator = "; ";
        }
    // `details` is moved only now, after the loop has read it.
    return WireError { ErrorCode::InvalidParams, message, std::move(details) };
}

WireError WireError::InvalidParam(const std::string& field, const std::string& problem)
{
    return InvalidParams({ { field, { problem } } });
}

} // namespace tk::wire
