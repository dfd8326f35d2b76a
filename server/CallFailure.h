#pragma once
// How a call's handler reports an expected refusal: it throws the protocol
// error, and the dispatcher turns it into the error envelope. Throwing lets a
// refusal deep in a write unwind (and roll back) the transaction around it.

#include <exception>

#include "wire/WireError.h"

namespace tk::server {

class CallFailure : public std::exception {
public:
    explicit CallFailure(wire::WireError error)
        : error(std::move(error))
    {
    }
    CallFailure(wire::ErrorCode code, std::string message)
        : error { code, std::move(message), {}, 0 }
    {
    }
    const char* what() const noexcept override { return error.message.c_str(); }
    wire::WireError error;
};

// The signed-in player a call is made for.
struct Caller {
    int64_t id = 0; // the row of the account
    std::string playFabId;
};

} // namespace tk::server
