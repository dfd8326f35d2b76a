/*
 * Damages a JSON document in one place and serialises the result. Apply lists every node of the
 * input, lets one table entry pick among them, and dumps the changed copy. Entries read the
 * untouched input and edit only the copy, so the listed value pointers stay valid during the edit.
 * Damage that the JSON type can't hold goes into the copy as a placeholder string and is spliced
 * in as text after the dump. The random choices are drawn from the caller's generator.
 */
#include "support/SceneMutator.h"

#include <functional>

namespace tk::test {

namespace {

using Json = nlohmann::json;
using Pointer = Json::json_pointer;

// Stands in the document for text only the output can hold.
const std::string PLACEHOLDER = "@@raw-mutation@@";

// `value` points into the input document, which must outlive the place; `pointer` addresses the
// same node in the copy.
struct Place {
    Pointer pointer;
    const Json* value;
};

// Lists parents before their children: {"a":[1]} yields the root, /a and /a/0. The recursion goes
// as deep as the input nests.
void Collect(const Json& j, const Pointer& at, std::vector<Place>& out)
{
    out.push_back({ at, &j });
    if (j.is_object())
        for (auto& [key, value] : j.items())
            Collect(value, at / key, out);
    else if (j.is_array())
        for (size_t i = 0; i < j.size(); ++i)
            Collect(j[i], at / i, out);
}

// Exactly one key is required, so the reference mutator can take the first key as the reference's
// kind.
bool IsReference(const Json& j) { return j.is_object() && j.size() == 1 && (j.contains("ref") || j.contains("template")); }
bool IsObjectDescription(const Json& j) { return j.is_object() && (j.contains("components") || j.contains("children") || j.contains("name")); }
bool IsObjectList(const Place& p)
{
    // The root pointer has no last token, and back() throws on it.
    std::string last = p.pointer.empty() ? "" : p.pointer.back();
    return p.value->is_array() && (last == "children" || last == "objects");
}

// Nested(2, true) gives [[1]] and Nested(2, false) gives {"a":{"a":1}}. Plain loops over text need
// no recursion, even at a depth of 20000.
std::string Nested(size_t depth, bool arrays)
{
    std::string open = arrays ? "[" : "{\"a\":", close = arrays ? "]" : "}";
    std::string text;
    for (size_t i = 0; i < depth; ++i)
        text += open;
    text += "1";
    for (size_t i = 0; i < depth; ++i)
        text += close;
    return text;
}

// Depth counts the named objects; an empty one closes the chain. NestedChildren(1) gives
// {"name":"n","children":[{}]}, which is two objects.
std::string NestedChildren(size_t depth)
{
    std::string text;
    for (size_t i = 0; i < depth; ++i)
        text += "{\"name\":\"n\",\"children\":[";
    text += "{}";
    for (size_t i = 0; i < depth; ++i)
        text += "]}";
    return text;
}

// Kept as text because a double overflows at 1e400 and JSON has no NaN or Infinity. Several
// entries sit one past an integer range, such as 2147483648 for signed 32 bits.
const char* const BOUNDARY_NUMBERS[] = { "1e400", "-1e400", "-1", "0", "1", "2", "2147483647", "2147483648",
    "-2147483649", "4294967296", "9223372036854775808", "18446744073709551616", "1e39", "-1e39", "1e-400", "-0",
    "0.5", "1e30", "NaN", "Infinity" };

// The working state of a single mutation. Apply fills it by position, so the order of the members
// matters.
struct Context {
    const Json& doc;
    const std::vector<std::string>& templateNames;
    SceneMutator::Rng& rng;
    std::vector<Place> places;
    Json out;
    std::string raw; // replaces PLACEHOLDER, when set
    std::string where;

    // A random place for which `accept` holds; null when there is none.
    const Place* Pick(const std::function<bool(const Place&)>& accept)
    {
        std::vector<const Place*> fit;
        for (auto& p : places)
            if (accept(p))
                fit.push_back(&p);
        if (fit.empty())
            return nullptr;
        // The empty case has to return earlier: Below(0) gives 0, which would index an empty list.
        const Place* chosen = fit[rng.Below(fit.size())];
        where = chosen->pointer.to_string();
        return chosen;
    }
    void Replace(const Place& p, Json value) { out[p.pointer] = std::move(value); }
    void ReplaceRaw(const Place& p, std::string text)
    {
        // There is one `raw` for each mutation, so an entry can plant only one placeholder.
        out[p.pointer] = PLACEHOLDER;
        raw = std::move(text);
    }
    template<typename T, size_t N>
    const T& Choose(const T (&options)[N]) { return options[rng.Below(N)]; }
};

bool NotRoot(const Place& p) { return !p.pointer.empty(); }

struct Entry {
    const char* name;
    // Returns false, with the copy unchanged, when no place fits.
    std::function<bool(Context&)> apply;
};

// Built on first use. An entry's position is the index that Apply takes, so inserting or
// reordering entries changes which mutation a given index names.
const std::vector<Entry>& Table()
{
    static const std::vector<Entry> table = {
        { "delete a key", [](Context& c) {
             const Place* p = c.Pick([](const Place& p) { return p.value->is_object() && !p.value->empty(); });
             if (!p)
                 return false;
             auto it = p->value->begin();
             // Object iterators can't jump by an offset, so this walks. The pick excludes empty
             // objects, which keeps the iterator short of the end.
             std::advance(it, static_cast<long>(c.rng.Below(p->value->size())));
             c.where += "/" + it.key();
             c.out[p->pointer].erase(it.key());
             return true;
         } },
        { "change a type", [](Context& c) {
             const Place* p = c.Pick(NotRoot);
             if (!p)
                 return false;
             const Json options[] = { "text", 7, 0.5, true, nullptr, Json::array(), Json::object(), { 1, 2, 3 },
                 { { "ref", 1 } } };
             Json value = c.Choose(options);
             // A draw of the type already there is swapped: a string for null, anything else for a
             // string.
             if (value.type() == p->value->type())
                 value = value.is_string() ? Json(nullptr) : Json("text");
             c.Replace(*p, value);
             return true;
         } },
        { "boundary number", [](Context& c) {
             const Place* p = c.Pick([](const Place& p) { return p.value->is_number(); });
             if (!p)
                 return false;
             c.ReplaceRaw(*p, c.Choose(BOUNDARY_NUMBERS));
             return true;
         } },
        { "boundary number in place of anything", [](Context& c) {
             const Place* p = c.Pick(NotRoot);
             if (!p)
                 return false;
             c.ReplaceRaw(*p, c.Choose(BOUNDARY_NUMBERS));
             return true;
         } },
        { "deep nesting", [](Context& c) {
             const Place* p = c.Pick(NotRoot);
             if (!p)
                 return false;
             // The drawn depth comes on top of the depth of the chosen place.
             const size_t depths[] = { 99, 101, 5000, 20000 };
             c.ReplaceRaw(*p, Nested(c.Choose(depths), c.rng.Below(2) == 0));
             return true;
         } },
        { "deep object tree", [](Context& c) {
             const Place* p = c.Pick([](const Place& p) { return IsObjectDescription(*p.value); });
             if (!p)
                 return false;
             const size_t depths[] = { 31, 33, 48, 20000 };
             Json changed = *p->value;
             // Only `children` is overwritten, so the object keeps its other keys. With a drawn
             // depth of 31, 32 objects hang below it: 31 named ones and the empty innermost one.
             changed["children"] = Json::array({ PLACEHOLDER });
             c.out[p->pointer] = changed;
             c.raw = NestedChildren(c.Choose(depths));
             return true;
         } },
        { "long string", [](Context& c) {
             const Place* p = c.Pick([](const Place& p) { return p.value->is_string(); });
             if (!p)
                 return false;
             c.Replace(*p, std::string(c.rng.Below(2) ? 100000 : 300, 'x'));
             return true;
         } },
        { "invalid UTF-8", [](Context& c) {
             const Place* p = c.Pick([](const Place& p) { return p.value->is_string(); });
             if (!p)
                 return false;
             // The bytes ff and fe never occur in UTF-8, and c3 starts a two-byte sequence that
             // the closing quote cuts short. dump() would throw on such a string, so it goes in as
             // raw text with its own quotes.
             c.ReplaceRaw(*p, "\"a\xff\xfe\xc3\"");
             return true;
         } },
        { "null or retargeted reference", [](Context& c) {
             const Place* p = c.Pick([](const Place& p) { return IsReference(*p.value); });
             if (!p)
                 return false;
             std::string key = p->value->begin().key();
             // 0 gives null. For a template with candidate names, 1 and 2 both draw a name,
             // possibly the current one. Otherwise 1 gives "nowhere" and 2 the relative path.
             size_t choice = c.rng.Below(3);
             if (choice == 0)
                 c.Replace(*p, nullptr);
             else if (key == "template" && !c.templateNames.empty())
                 c.Replace(*p, { { "template", c.templateNames[c.rng.Below(c.templateNames.size())] } });
             else
                 c.Replace(*p, { { key, choice == 1 ? "nowhere" : "../scenes/game" } });
             return true;
         } },
        { "remove a component", [](Context& c) {
             const Place* p = c.Pick([](const Place& p) {
                 return p.value->is_array() && !p.value->empty() && !p.pointer.empty() && p.pointer.back() == "components";
             });
             if (!p)
                 return false;
             size_t i = c.rng.Below(p->value->size());
             // The index is the element's position in the input; in the output the later elements
             // have moved down by one.
             c.where += "/" + std::to_string(i);
             c.out[p->pointer].erase(i);
             return true;
         } },
        { "remove an object", [](Context& c) {
             const Place* p = c.Pick([](const Place& p) { return IsObjectList(p) && !p.value->empty(); });
             if (!p)
                 return false;
             size_t i = c.rng.Below(p->value->size());
             c.where += "/" + std::to_string(i);
             c.out[p->pointer].erase(i);
             return true;
         } },
        { "duplicate a component", [](Context& c) {
             const Place* p = c.Pick([](const Place& p) {
                 return p.value->is_array() && !p.value->empty() && !p.pointer.empty() && p.pointer.back() == "components";
             });
             if (!p)
                 return false;
             // The copy is appended at the end, and `where` stays at the list itself.
             Json copy = (*p->value)[c.rng.Below(p->value->size())];
             c.out[p->pointer].push_back(copy);
             return true;
         } },
    };
    return table;
}

} // namespace

uint64_t SceneMutator::Rng::Next()
{
    // Only this addition changes the state; the lines below scramble a copy of it. Unsigned
    // overflow wraps by definition.
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

std::vector<std::string> SceneMutator::Names()
{
    std::vector<std::string> names;
    for (auto& entry : Table())
        names.push_back(entry.name);
    return names;
}

bool SceneMutator::Apply(
    size_t index, const Json& doc, const std::vector<std::string>& templateNames, Rng& rng, Mutation& out)
{
    Context c { doc, templateNames, rng, {}, doc, {}, {} };
    Collect(doc, Pointer(), c.places);
    // An index past the table throws from at(). On false, `out` is left untouched.
    if (!Table().at(index).apply(c))
        return false;
    out.mutator = Table()[index].name;
    out.pointer = c.where.empty() ? "/" : c.where;
    out.text = c.out.dump(1);
    if (!c.raw.empty()) {
        // The search includes the quotes that dump() writes, so the raw text replaces them too:
        // "@@raw-mutation@@" becomes a bare 1e400 and not a string holding it.
        std::string quoted = "\"" + PLACEHOLDER + "\"";
        out.text.replace(out.text.find(quoted), quoted.size(), c.raw);
    }
    return true;
}

} // namespace tk::test
