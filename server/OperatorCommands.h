#pragma once
// The operator's commands of tumblekin-server: making, revoking and listing
// title secret keys, and printing the audit log.

#include <cstdio>

#include "ServerCommandLine.h"

namespace tk::server {

class OperatorCommands {
public:
    // Runs the command the line asks for, printing to `out` (and errors to
    // `err`); the exit status. A new key is printed alone on the last line.
    static int Run(const ServerCommandLine& line, std::FILE* out, std::FILE* err);
};

} // namespace tk::server
