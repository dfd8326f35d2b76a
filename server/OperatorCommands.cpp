/*
 * Carries out one operator command on the database the command line names and turns the outcome
 * into an exit status. Run opens the pool, then tests for making, revoking and listing keys in
 * that order, and falls through to the audit log when none of them was asked for. Results go to
 * `out`, refusals and exception messages to `err`.
 */
#include "OperatorCommands.h"

#include <stdexcept>

#include "AuditLog.h"
#include "Clock.h"
#include "SecretKeys.h"
#include "storage/DatabasePool.h"

namespace tk::server {

namespace {

constexpr int EXIT_BAD_INPUT = 2;

int Audit(DatabasePool& pool, const ServerCommandLine& line, std::FILE* out)
{
    AuditLog::Filter filter;
    if (!line.auditPlayer.empty())
        filter.playFabId = line.auditPlayer;
    DatabasePool::Lease db(pool);
    // Page by page, so a long log is never held whole.
    for (;;) {
        auto page = AuditLog::Read(*db, filter);
        for (const auto& entry : page)
            std::fprintf(out, "%s\n", AuditLog::Line(entry).c_str());
        // A page shorter than the limit is the last. When the rows fill the final page exactly,
        // one more read returns an empty page and the loop ends here, before back() could be
        // called on it.
        if (page.size() < filter.limit)
            return 0;
        // The next page continues below the last id printed.
        filter.before = page.back().id;
    }
}

} // namespace

int OperatorCommands::Run(const ServerCommandLine& line, std::FILE* out, std::FILE* err)
{
    try {
        auto pool = DatabasePool::Open(line.dbPath);
        SecretKeys keys(*pool);
        if (!line.newSecretKey.empty()) {
            const std::string key = keys.Create(line.newSecretKey, Clocks::System()());
            std::fprintf(out, "title secret key \"%s\" made; it is shown this once, keep it now:\n%s\n",
                line.newSecretKey.c_str(), key.c_str());
            return 0;
        }
        if (!line.revokeSecretKey.empty()) {
            if (!keys.Revoke(line.revokeSecretKey)) {
                std::fprintf(err, "tumblekin-server: there is no key named \"%s\"\n", line.revokeSecretKey.c_str());
                return EXIT_BAD_INPUT;
            }
            std::fprintf(out, "title secret key \"%s\" revoked\n", line.revokeSecretKey.c_str());
            return 0;
        }
        if (line.listSecretKeys) {
            for (const auto& key : keys.List())
                std::fprintf(out, "%s  %s\n", Clocks::IsoTime(key.createdMs).c_str(), key.name.c_str());
            return 0;
        }
        return Audit(*pool, line, out);
    } catch (const std::exception& e) {
        // Create refuses a name by throwing, so a bad name ends here, with the same status as
        // revoking an unknown one.
        std::fprintf(err, "tumblekin-server: %s\n", e.what());
    }
    return EXIT_BAD_INPUT;
}

} // namespace tk::server
