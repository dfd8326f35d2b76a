// Each enumeration a scene field can hold lists every one of its values in
// EnumNames, once, and nothing else: the loader refuses unlisted integers and
// the user interface offers the listed names, so a value missing from the
// list could never be chosen and an extra one would reach code that does not
// expect it.

#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <utility>

#include "flow/GameManager.h"
#include "menus/CharacterScroller.h"
#include "menus/RatingRequester.h"
#include "menus/ScreenshotSharer.h"
#include "platform/physics/RigidbodyConstraints.h"
#include "platform/render/CameraFields.h"
#include "platform/render/Mesh.h"
#include "platform/scene/FieldCodec.h"
#include "platform/ui/AnimatorStates.h"
#include "platform/ui/Button.h"
#include "platform/ui/Easing.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tk::test {

namespace {

// The compiler names an enumerator in a template's signature (GCC and Clang
// print "V = tk::PrimitiveMesh::Box") and writes an unnamed value as a cast
// ("V = (tk::PrimitiveMesh)7"): that tells which integers the enumeration
// declares.
template<auto V>
constexpr bool IsDeclared()
{
    std::string_view signature = __PRETTY_FUNCTION__;
    size_t at = signature.find("V = ");
    return at != std::string_view::npos && signature[at + 4] != '(' && !(signature[at + 4] >= '0' && signature[at + 4] <= '9')
        && signature[at + 4] != '-';
}

// Probed range: every enumeration of the scene fields lies within it.
constexpr int LOWEST = -8;
constexpr int HIGHEST = 160;

template<typename E, int... I>
std::set<long long> DeclaredValues(std::integer_sequence<int, I...>)
{
    std::set<long long> values;
    ((IsDeclared<static_cast<E>(LOWEST + I)>() ? void(values.insert(LOWEST + I)) : void()), ...);
    return values;
}

template<typename E>
void ExpectListMatchesDeclaration(const char* name)
{
    SCOPED_TRACE(name);
    std::set<long long> declared = DeclaredValues<E>(std::make_integer_sequence<int, HIGHEST - LOWEST + 1> {});
    std::set<long long> listed;
    std::set<std::string_view> names;
    for (auto& [text, value] : scene::EnumNames<E>::values) {
        EXPECT_TRUE(listed.insert(static_cast<long long>(value)).second) << "listed twice: " << static_cast<long long>(value);
        EXPECT_TRUE(names.insert(text).second) << "name listed twice: " << text;
    }
    EXPECT_FALSE(declared.empty());
    EXPECT_EQ(listed, declared);
}

} // namespace

TEST(EnumNames, EachFieldEnumerationListsExactlyItsDeclaredValues)
{
    ExpectListMatchesDeclaration<PrimitiveMesh>("PrimitiveMesh");
    ExpectListMatchesDeclaration<ImageShape>("ImageShape");
    ExpectListMatchesDeclaration<TextAnchor>("TextAnchor");
    ExpectListMatchesDeclaration<FontFace>("FontFace");
    ExpectListMatchesDeclaration<RigidbodyConstraints>("RigidbodyConstraints");
    ExpectListMatchesDeclaration<CameraClearFlags>("CameraClearFlags");
    ExpectListMatchesDeclaration<game::GameManager::PointCountingMode>("PointCountingMode");
    ExpectListMatchesDeclaration<game::ScrollerStyle>("ScrollerStyle");
    ExpectListMatchesDeclaration<Ease>("Ease");
    ExpectListMatchesDeclaration<TweenProperty>("TweenProperty");
    ExpectListMatchesDeclaration<AnimatorWrap>("AnimatorWrap");
    ExpectListMatchesDeclaration<ButtonLook>("ButtonLook");
    ExpectListMatchesDeclaration<game::RatingRequester::RequestMode>("RequestMode");
    ExpectListMatchesDeclaration<game::ScreenshotSharer::SharedImageType>("SharedImageType");
}

} // namespace tk::test
