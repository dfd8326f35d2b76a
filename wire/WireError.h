#pragma once
// The protocol's error codes and the error a call answers with.
//
// An error travels as {"code": HTTP status, "status": its name, "error": the
// error name, "errorCode": the number, "errorMessage": text, "errorDetails":
// {"Field": ["message", ...]}}.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tk::wire {

// X(name, number, HTTP status)
#define TK_WIRE_ERRORS(X)                           \
    X(InvalidParams, 1000, 400)                     \
    X(AccountNotFound, 1001, 400)                   \
    X(AccountBanned, 1002, 400)                     \
    X(InvalidTitleId, 1004, 400)                    \
    X(InvalidGoogleToken, 1026, 400)                \
    X(ItemNotFound, 1047, 400)                      \
    X(InvalidVirtualCurrency, 1051, 400)            \
    X(WrongVirtualCurrency, 1052, 400)              \
    X(WrongPrice, 1053, 400)                        \
    X(NameNotAvailable, 1058, 400)                  \
    X(InsufficientFunds, 1059, 400)                 \
    X(InvalidRequest, 1071, 400)                    \
    X(NotAuthenticated, 1074, 401)                  \
    X(APINotEnabledForGameClientAccess, 1082, 400)  \
    X(NotAuthorized, 1089, 401)                     \
    X(InvalidSessionTicket, 1100, 401)              \
    X(InternalServerError, 1110, 500)               \
    X(ServiceUnavailable, 1123, 503)                \
    X(DownstreamServiceUnavailable, 1127, 503)      \
    X(APIRequestLimitExceeded, 1130, 429)           \
    X(ConcurrentEditError, 1133, 400)               \
    X(InvalidContentType, 1144, 400)                \
    X(ExpiredAuthToken, 1153, 401)                  \
    X(StatisticNotFound, 1195, 400)                 \
    X(StatisticNameConflict, 1196, 400)             \
    X(APIClientRequestRateLimitExceeded, 1199, 429) \
    X(InvalidJSONContent, 1200, 400)                \
    X(StatisticCountLimitExceeded, 1203, 400)       \
    X(StoreNotFound, 1221, 400)                     \
    X(InvalidStatisticName, 1222, 400)              \
    X(ProfaneDisplayName, 1234, 400)                \
    X(DuplicateStatisticName, 1253, 400)            \
    X(StatisticValueAggregationOverflow, 1308, 400) \
    X(FailedLoginAttemptRateLimitExceeded, 1356, 429)

enum class ErrorCode {
#define TK_WIRE_ENUM(name, number, http) name = number,
    TK_WIRE_ERRORS(TK_WIRE_ENUM)
#undef TK_WIRE_ENUM
};

std::string_view ErrorName(ErrorCode code);
int HttpStatusOf(ErrorCode code);
// The reason phrase the envelope's "status" carries for an HTTP status.
std::string_view HttpStatusName(int httpStatus);
// The code with this number, if the protocol has one.
std::optional<ErrorCode> ErrorCodeFromNumber(int number);

// Field name -> what is wrong with it.
using FieldErrors = std::map<std::string, std::vector<std::string>>;

struct WireError {
    ErrorCode code = ErrorCode::InternalServerError;
    std::string message;
    FieldErrors details;
    // Set when the error is not the code's usual status, e.g. 404 for an
    // unknown call.
    int httpStatus = 0;

    int HttpStatus() const { return httpStatus ? httpStatus : HttpStatusOf(code); }

    // InvalidParams naming each field of `details`.
    static WireError InvalidParams(FieldErrors details);
    static WireError InvalidParam(const std::string& field, const std::string& problem);
};

} // namespace tk::wire
