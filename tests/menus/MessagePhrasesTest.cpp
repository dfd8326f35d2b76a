/*
 * Looks up messages the game shows to players and checks their text in two languages. Messages()
 * pairs each phrase with the Korean sentence expected for it; the test then fetches every phrase
 * twice, under "ko" for an exact match and under "en" for text that is there and holds no Hangul.
 * Phrases are taken from the constants and error-mapping functions of the menus and clients, so a
 * renamed phrase without a matching table entry fails here. The loaded language is static state,
 * so the test ends by loading the default again.
 */
#include <gtest/gtest.h>

#include <string>

#include "economy/EconomyClient.h"
#include "menus/ConfirmWindow.h"
#include "menus/LeaderboardUIController.h"
#include "menus/UIManager.h"
#include "online/LeaderboardClient.h"
#include "online/SignInClient.h"
#include "platform/backend/BackendCall.h"
#include "platform/l10n/Localization.h"
#include "support/Hangul.h"
#include "wire/WireError.h"

namespace tk::test {

namespace {

// Sets nothing but the code, so the purchase rows below differ from one another by that number
// alone.
BackendError Refused(int code)
{
    BackendError e;
    e.code = code;
    return e;
}

// ReportErrorMessage is also given a bare number below, so named codes are cast to int to go
// through the same parameter.
int Code(wire::ErrorCode code) { return static_cast<int>(code); }

// The phrase is an owned string because some rows come from a function's result; the Korean text
// can stay a pointer, since a literal lives as long as the program.
struct Message {
    std::string phrase;
    const char* korean;
};

// Every message the code shows by phrase, with its Korean text.
std::vector<Message> Messages()
{
    using game::EconomyClient;
    using game::LeaderboardClient;
    using game::SignInClient;
    using wire::ErrorCode;
    // Code 1000 goes through both mapping functions and gives two different unknown-error
    // sentences, so the two must not share one phrase. The purchase phrase is looked up without
    // formatting, so its {0} has to appear unchanged in the Korean text.
    return {
        { game::UIManager::REWARD_NEEDS_LOGIN_MESSAGE, "로그인 후에 보상을 받을 수 있습니다." },
        { game::LeaderboardUIController::LOGIN_REQUIRED_MESSAGE, "로그인이 필요합니다" },
        { game::ConfirmWindow::SUCCESS_PHRASE, "{0} 구매에 성공했습니다" },
        { CONNECTION_BAD_MESSAGE, "접속이 불량합니다." },
        { EconomyClient::INVENTORY_ERROR_MESSAGE, "아이템 정보를 불러오는데 실패했습니다" },
        { EconomyClient::INVENTORY_NOT_LOADED_MESSAGE,
            "인벤토리 초기화에 실패했습니다. 재시도 후에도 안되면 앱을 재시작해주세요" },
        { EconomyClient::ALREADY_OWNED_MESSAGE, "이미 보유한 아이템입니다." },
        { EconomyClient::NOT_IN_STORE_MESSAGE, "상점에 존재하지 않는 아이템입니다." },
        { EconomyClient::PurchaseErrorMessage(Refused(1047)), "존재하지 않는 아이템입니다." },
        { EconomyClient::PurchaseErrorMessage(Refused(1052)), "올바르지 않은 통화입니다. 개발자에게 문의해주세요." },
        { EconomyClient::PurchaseErrorMessage(Refused(1053)), "가격이 올바르지 않습니다. 개발자에게 문의해주세요." },
        { EconomyClient::PurchaseErrorMessage(Refused(1059)), "잔액이 부족합니다." },
        { EconomyClient::PurchaseErrorMessage(Refused(1000)), "알 수 없는 오류가 발생했습니다. 개발자에게 문의해주세요." },
        { LeaderboardClient::MY_RECORD_ERROR_MESSAGE, "내 기록을 불러오는데 실패했습니다." },
        { LeaderboardClient::WORLD_RECORD_ERROR_MESSAGE, "세계 기록을 불러오는데 실패했습니다." },
        { LeaderboardClient::PAGE_ERROR_MESSAGE, "리더보드를 불러오는데 실패했습니다." },
        { LeaderboardClient::ReportErrorMessage(Code(ErrorCode::AccountNotFound)),
            "계정 로그인이 제대로 되지 않았습니다. 재로그인해주세요" },
        { LeaderboardClient::ReportErrorMessage(Code(ErrorCode::APINotEnabledForGameClientAccess)),
            "서버에서 접근을 허용하지 않았습니다. 관리자에게 문의해주세요" },
        { LeaderboardClient::ReportErrorMessage(Code(ErrorCode::StatisticNameConflict)),
            "데이터 이름이 충돌합니다. 관리자에게 문의해주세요" },
        { LeaderboardClient::ReportErrorMessage(Code(ErrorCode::StatisticCountLimitExceeded)),
            "데이터 한도를 넘었습니다. 관리자에게 문의해주세요" },
        { LeaderboardClient::ReportErrorMessage(Code(ErrorCode::DuplicateStatisticName)),
            "이미 존재하는 데이터입니다. 관리자에게 문의해주세요" },
        { LeaderboardClient::ReportErrorMessage(1000), "알 수 없는 오류가 발생했습니다. 관리자에게 문의해주세요" },
        { SignInClient::LOGIN_FAILED_MESSAGE, "로그인에 실패했습니다." },
        { SignInClient::NAME_TOO_SHORT_MESSAGE, "이름은 2글자 이상이어야 합니다." },
        { SignInClient::NAME_TAKEN_MESSAGE, "이미 존재하는 별명입니다." },
        { SignInClient::CREATE_FAILED_MESSAGE, "계정 생성에 실패했습니다." },
        { SignInClient::CREATE_DONE_MESSAGE, "계정 생성에 성공했습니다." },
    };
}

const std::string L10N = std::string(TK_SOURCE_ASSETS_DIR) + "/l10n";

} // namespace

TEST(MessagePhrases, KoreanReadsAsWrittenAndEnglishHasNoHangul)
{
    // An empty result means the table loaded. The assertion stops here on failure, as every row
    // after it would fail for the same reason.
    ASSERT_TRUE(Localization::Load(L10N, "ko").empty());
    for (const Message& m : Messages())
        EXPECT_EQ(Localization::Get(m.phrase), m.korean) << m.phrase;
    ASSERT_TRUE(Localization::Load(L10N, "en").empty());
    for (const Message& m : Messages()) {
        const std::string& english = Localization::Get(m.phrase);
        // An empty string would pass the Hangul check too, so a missing English text needs this
        // check of its own.
        EXPECT_FALSE(english.empty()) << m.phrase;
        EXPECT_FALSE(HasHangul(english)) << m.phrase << ": " << english;
    }
    ASSERT_TRUE(Localization::Load(L10N, Localization::DEFAULT_LANGUAGE).empty());
}

} // namespace tk::test
