#pragma once
// The files of the web pages, served from one folder: only regular files
// inside it, by names of plain characters, of the kinds listed (each with
// its content type). A name with "..", an escape, a hidden part or a
// symbolic link that leads out of the folder is refused as not found, and a
// folder is never listed: "sub/" serves "sub/index.html" or nothing.

#include <filesystem>
#include <string>
#include <string_view>

#include "HttpServer.h"

namespace tk::server {

class WebFiles {
public:
    static constexpr size_t MAX_FILE_BYTES = 1 << 20;

    // `folder` empty: every name is not found.
    explicit WebFiles(const std::string& folder);

    // The content type of a file so named; nullptr for a kind not served.
    static const char* ContentTypeOf(std::string_view name);

    // The file `name` (a path below the folder, as in the URL), or a 404.
    HttpResponse Serve(std::string_view name) const;

private:
    static bool PlainName(std::string_view name);
    std::filesystem::path root_; // canonical; empty when there is none
};

} // namespace tk::server
