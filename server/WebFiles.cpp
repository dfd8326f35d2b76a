/*
 * Serves static files from one folder, which the constructor settles once. Serve judges a name
 * first by its text and its extension, then by where it leads on disk, and reads the file afresh
 * for each request. Every refusal is the same 404, so the reply does not tell a missing file from
 * a forbidden one.
 */
#include "WebFiles.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "WebReplies.h"

namespace tk::server {

namespace fs = std::filesystem;

// An empty root_ means that nothing is served: no folder was given, or it is missing or not a
// folder. The canonical form, absolute and without links, is what Serve's containment test relies
// on.
WebFiles::WebFiles(const std::string& folder)
{
    std::error_code ec;
    if (!folder.empty()) {
        root_ = fs::canonical(folder, ec);
        if (ec || !fs::is_directory(root_, ec))
            root_.clear();
    }
}

// Null for an extension not listed, which Serve treats as no page. The case must match, and a name
// that is only an extension does not count.
const char* WebFiles::ContentTypeOf(std::string_view name)
{
    struct Kind {
        std::string_view extension;
        const char* type;
    };
    static constexpr Kind KINDS[] = {
        { ".html", "text/html; charset=utf-8" },
        { ".css", "text/css; charset=utf-8" },
        { ".js", "text/javascript; charset=utf-8" },
        { ".json", "application/json" },
        { ".svg", "image/svg+xml" },
        { ".png", "image/png" },
        { ".ico", "image/x-icon" },
        { ".txt", "text/plain; charset=utf-8" },
    };
    for (const Kind& kind : KINDS)
        if (name.size() > kind.extension.size() && name.substr(name.size() - kind.extension.size()) == kind.extension)
            return kind.type;
    return nullptr;
}

bool WebFiles::PlainName(std::string_view name)
{
    // Parts of letters, digits, '-', '_' and '.', none empty or starting
    // with '.': no "..", no hidden file, no escape to decode.
    bool partStart = true;
    for (char c : name) {
        // A slash at the start or after another slash closes an empty part. One at the end would
        // pass, but Serve has added index.html by then.
        if (c == '/') {
            if (partStart)
                return false;
            partStart = true;
            continue;
        }
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_' || c == '.';
        if (!plain || (partStart && c == '.'))
            return false;
        partStart = false;
    }
    return true;
}

HttpResponse WebFiles::Serve(std::string_view name) const
{
    const HttpResponse notFound = WebReplies::Error(404, "There is no page here");
    std::string file(name);
    if (file.empty() || file.back() == '/')
        file += "index.html";
    const char* type = ContentTypeOf(file);
    if (root_.empty() || !PlainName(file) || !type)
        return notFound;
    std::error_code ec;
    // A symbolic link may point anywhere: what it resolves to must still be
    // inside the folder.
    const fs::path path = fs::canonical(root_ / file, ec);
    if (ec || !fs::is_regular_file(path, ec))
        return notFound;
    // Compares whole path components, not characters: with the root /srv/web, a file in /srv/web2
    // does not pass. The path is inside when the root runs out first.
    auto [inRoot, inPath] = std::mismatch(root_.begin(), root_.end(), path.begin(), path.end());
    if (inRoot != root_.end())
        return notFound;
    // Checked before reading, so that an oversized file is never loaded into memory.
    const auto size = fs::file_size(path, ec);
    if (ec || size > MAX_FILE_BYTES)
        return notFound;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return notFound;
    HttpResponse response;
    response.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    response.contentType = type;
    // A browser may keep its copy but must ask again before using it, so changed files show at
    // once.
    response.headers.emplace_back("Cache-Control", "no-cache");
    WebReplies::Secure(response);
    return response;
}

} // namespace tk::server
