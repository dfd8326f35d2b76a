#pragma once
// Reads JSON that came from outside the program (scene, template and
// project files, the backend's replies): every failure, whatever the text holds, becomes an error
// line naming the file and the JSON pointer where reading stopped, and
// nesting is bounded so a hostile file cannot exhaust the stack of any
// code that walks the document afterwards.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tk {

// A key as one step of a JSON pointer ("~" and "/" escaped).
std::string JsonPointerStep(const std::string& key);

class JsonReader {
public:
    // Deep enough for any hand-written file (the shipped ones nest about ten
    // levels), shallow enough for every recursive walk of a document.
    static constexpr size_t MAX_DEPTH = 100;

    // Parses `text`; on failure appends "<file>: <pointer>: <what>" to
    // `errors` and returns false.
    static bool Parse(const std::string& text, const std::string& file, nlohmann::json& out,
        std::vector<std::string>& errors);
    // Reads and parses the file at `path`.
    static bool ReadFile(const std::string& path, nlohmann::json& out, std::vector<std::string>& errors);
};

} // namespace tk
