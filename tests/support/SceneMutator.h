#pragma once
// Deterministic damage to scene and template files, for the mutation test
// and `make fuzz`: a table of mutators, each of which changes one place of a
// parsed document. Some damage cannot be held by a parsed document (1e400,
// bytes that are not UTF-8, nesting deeper than the reader takes); those
// mutators leave a placeholder string that Text() replaces in the output.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tk::test {

class SceneMutator {
public:
    // A small deterministic generator (splitmix64), the same on every
    // platform, so a case number and seed name one mutation everywhere.
    class Rng {
    public:
        explicit Rng(uint64_t seed) : state_(seed) { }
        uint64_t Next();
        size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(Next() % n); }
    private:
        uint64_t state_;
    };

    struct Mutation {
        std::string mutator; // the table entry's name
        std::string pointer; // where in the document
        std::string text;    // the damaged file
    };

    // Names of the table's mutators, in table order.
    static std::vector<std::string> Names();
    // Applies mutator `index` (of Names()) to `doc` at a place chosen by
    // `rng`; `templateNames` are candidates for retargeted template
    // references. Returns false when the document has no place it applies to.
    static bool Apply(size_t index, const nlohmann::json& doc, const std::vector<std::string>& templateNames,
        Rng& rng, Mutation& out);
};

} // namespace tk::test
