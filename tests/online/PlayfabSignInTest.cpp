// Sign-in and the display name, against the scripted backend.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "platform/backend/BackendCall.h"
#include "platform/l10n/Localization.h"
#include "menus/SignInWindow.h"
#include "online/PlayfabManager.h"
#include "platform/core/Transform.h"
#include "platform/os/DeviceId.h"
#include "platform/os/Toasts.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/TextInput.h"
#include "support/RunFixture.h"

namespace tk::test {

using game::PlayfabManager;
using ::testing::ElementsAre;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {
// A localization key, not the shown text: the tests pass it through Localization::Get before
// comparing it with a toast.
const char* CONNECTION_BAD = CONNECTION_BAD_MESSAGE;
}

// Each test plays the backend by hand: Start sends the sign-in, then Answer, Refuse or Disconnect
// settles the oldest open call, and Calls shows what the manager sent in response. The device id
// lives in a directory of the test's own.
class SignIn : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        // ctest runs each test in its own process, side by side.
        dataDir = fs::path(::testing::TempDir())
            / ("signin-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removes what an interrupted run may have left. A device id found here would be used
        // again, and the first start would not get a fresh one.
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        DeviceId::SetDirectory(dataDir.string());
        // A tester name left in the preferences would make Start sign in by that name instead of
        // by the device id.
        Preferences::DeleteAll();
        Toasts::TakePending();
    }
    void TearDown() override
    {
        RunFixture::TearDown();
        // DeviceId, Preferences and Toasts hold static state that outlives the fixture, so it is
        // put back here for the next test in the same process.
        DeviceId::SetDirectory("");
        fs::remove_all(dataDir);
        Preferences::DeleteAll();
        Toasts::TakePending();
    }

    // A hidden window with its "Background" → "InputField" text field.
    SceneObject& Window(const std::string& name)
    {
        SceneObject& window = engine->CreateObject(name);
        SceneObject& background = engine->CreateObject("Background", &window.transform());
        SceneObject& field = engine->CreateObject("InputField", &background.transform());
        field.AddComponent<TextInput>();
        window.SetActive(false);
        return window;
    }
    // Follows the first child twice, from window to background to field. An object added ahead of
    // either in Window would make this return the wrong one.
    static TextInput& Field(SceneObject& window)
    {
        return *window.transform().GetChild(0).GetChild(0).sceneObject().GetComponent<TextInput>();
    }
    // The managers of a game scene, built as a scene load builds them; the
    // backend's manager signs in as it is created.
    PlayfabManager& Start()
    {
        SceneObject& newUser = Window("NewUserWindow");
        SceneObject& login = Window("LoginWindow");
        // The window references are set inside the batch, right after the component is added, so
        // the manager has them by the time the batch ends.
        return InBatch(*engine, [&]() -> PlayfabManager& {
            SceneObject& managers = engine->CreateObject("Managers");
            managers.AddComponent<game::CoinManager>();
            managers.AddComponent<ToastManager>();
            SceneObject& backendManager = engine->CreateObject("PlayfabManager");
            auto& m = backendManager.AddComponent<PlayfabManager>();
            m.NewUserWindow = newUser;
            m.LoginWindow = login;
            // This is the component just created. After a second Start it is a copy and not the
            // live manager, so tests go through Live() for anything that lasts.
            return m;
        });
    }
    PlayfabManager& Live() { return *PlayfabManager::Instance; }

    // The calls held by the backend, by name, oldest first.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> calls;
        for (auto& held : transport->held)
            calls.push_back(held.exchange.call);
        return calls;
    }
    // The index counts the calls still open, so it shifts down as they are answered. A missing
    // call throws instead of reading past the end.
    json Request(size_t index) const { return transport->held.at(index).request(); }
    // Settles the oldest open call and delivers the reply at once. Requests that the manager sends
    // in response are therefore already in Calls() when this returns.
    void Answer(json data)
    {
        transport->ReplyData(0, data);
        backend->DeliverReplies();
    }
    // The backend was reached and said no. For the device sign-in this is final, while the loss
    // that Disconnect plays is tried again later.
    void Refuse(int code = 1001, const std::string& name = "AccountNotFound", const std::string& message = "refused")
    {
        transport->ReplyError(0, code, name, message);
        backend->DeliverReplies();
    }
    void Disconnect()
    {
        transport->FailTransport(0);
        backend->DeliverReplies();
    }
    // newlyCreated picks the path after the sign-in: true opens the name window straight away,
    // false reads the profile first.
    static json LoginReply(bool newlyCreated, const std::string& id = "P1")
    {
        return { { "PlayFabId", id }, { "SessionTicket", "ticket-" + id }, { "NewlyCreated", newlyCreated } };
    }
    // Without a name the DisplayName key is left out altogether, which is a different reply from
    // one with an empty name. Both are tested.
    static json Profile(std::optional<std::string> name)
    {
        json profile = { { "PlayerId", "P1" }, { "TitleId", "T1" } };
        if (name)
            profile["DisplayName"] = *name;
        return { { "PlayerProfile", profile } };
    }
    // Signs the device in as a new account: the display-name window is open.
    void SignedInNew()
    {
        Start();
        Answer(LoginReply(true));
        // The sign-in of a new account sends nothing further, so the tests that follow on from
        // here start with no open calls.
        ASSERT_TRUE(Live().NewUserWindow->activeSelf());
    }

    fs::path dataDir;
};

TEST_F(SignIn, FirstStartSignsInWithAFreshDeviceIdAndOpensTheNameWindowWithoutAProfile)
{
    Start();
    ASSERT_THAT(Calls(), ElementsAre("LoginWithCustomID"));
    json login = Request(0);
    EXPECT_EQ(login["CreateAccount"], true);
    const std::string customId = login["CustomId"];
    EXPECT_THAT(customId, ::testing::MatchesRegex("[0-9a-f]{32}"));
    // Kept for the next start, readable by the player alone.
    std::ifstream kept(dataDir / DeviceId::FILE_NAME);
    std::string stored;
    kept >> stored;
    EXPECT_EQ(stored, customId);
    // Masked to the permission bits and compared for equality, so any right for the group or for
    // others fails, as does a missing owner right.
    EXPECT_EQ(fs::status(dataDir / DeviceId::FILE_NAME).permissions() & fs::perms::all,
        fs::perms::owner_read | fs::perms::owner_write);
    // The request is out but unanswered, and that does not count as signed in.
    EXPECT_FALSE(Live().IsLogin());

    Answer(LoginReply(true));
    EXPECT_EQ(Live().Id(), "P1");
    EXPECT_TRUE(Live().IsLogin()); // signed in while the name is still to choose
    EXPECT_TRUE(Live().NewUserWindow->activeSelf());
    // A new account has no profile worth reading, so no GetPlayerProfile follows.
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(Toasts::TakePending().empty());
}

TEST_F(SignIn, AnOpeningNameWindowHasTheKeyboardInItsField)
{
    // Has to exist before the window opens, since the field takes the focus at that moment.
    PointerRouter router;
    Start();
    Answer(LoginReply(true));
    EXPECT_EQ(router.focused(), &Field(*Live().NewUserWindow));
    EXPECT_TRUE(Field(*Live().NewUserWindow).focused());
}

TEST_F(SignIn, TheNextStartSignsInToTheSameAccount)
{
    Start();
    // A copy of the request, because the held call it comes from is cleared before the second
    // start.
    const json first = Request(0);
    // The next start: nothing of the first but the data directory.
    game::GameStatics::Reset();
    transport->held.clear();
    Start();
    ASSERT_THAT(Calls(), ElementsAre("LoginWithCustomID"));
    // The first sign-in was never answered, so the id must have been kept when it was made and not
    // on success.
    EXPECT_EQ(Request(0)["CustomId"], first["CustomId"]);
}

// A returning account: its profile decides between the name window and the
// player's data.
TEST_F(SignIn, AReturningAccountReadsItsProfile)
{
    struct Case {
        const char* name;
        std::optional<json> profile; // none: the profile request fails
        bool windowOpens;
        std::string userName;
        std::vector<std::string> next;
    };
    // A missing and an empty name both open the window, but a profile that cannot be read does
    // not: the player may well have a name. The malformed one does carry a name, yet lacks the
    // ids, and is treated like a failed request, so UserName stays empty.
    const Case cases[] = {
        { "named", Profile("민지"), false, "민지", { "GetUserInventory", "GetLeaderboardAroundPlayer", "GetLeaderboard", "GetStoreItems" } },
        { "no name yet", Profile(std::nullopt), true, "", {} },
        { "empty name", Profile(""), true, "", {} },
        { "profile fails", std::nullopt, false, "", {} },
        { "profile malformed", json { { "PlayerProfile", { { "DisplayName", "민지" } } } }, false, "", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the live manager of the previous case. Otherwise the new one would be taken for a
        // copy.
        game::GameStatics::Reset();
        transport->held.clear();
        Start();
        Answer(LoginReply(false));
        ASSERT_THAT(Calls(), ElementsAre("GetPlayerProfile"));
        EXPECT_EQ(Request(0)["PlayFabId"], "P1");
        if (c.profile)
            Answer(*c.profile);
        else
            Refuse();
        EXPECT_EQ(Live().NewUserWindow->activeSelf(), c.windowOpens);
        EXPECT_EQ(Live().UserName(), c.userName);
        EXPECT_EQ(Calls(), c.next);
        // The sign-in stands on the login reply alone, whatever became of the profile.
        EXPECT_TRUE(Live().IsLogin());
        EXPECT_TRUE(Toasts::TakePending().empty()); // a failed profile says nothing
    }
}

TEST_F(SignIn, AFailedDeviceSignInSaysSoAndStaysSignedOut)
{
    Start();
    Refuse(1000, "InvalidParams");
    Start(); // a second game scene: the live manager tries again
    Disconnect();
    // One message from the refusal and one from the lost connection: both tell the player when the
    // sign-in was started by a scene.
    EXPECT_THAT(Toasts::TakePending(), ElementsAre(Localization::Get(PlayfabManager::LOGIN_FAILED_MESSAGE), Localization::Get(PlayfabManager::LOGIN_FAILED_MESSAGE)));
    EXPECT_FALSE(Live().IsLogin());
    EXPECT_TRUE(Calls().empty());
}

TEST_F(SignIn, WithoutAWritableDataDirectoryNothingIsSentAndTheSignInFails)
{
    fs::remove_all(dataDir); // the directory is gone: no id can be kept
    Start();
    // The id has to be stored before it is sent. An account made under an id that was then lost
    // could not be reached at the next start.
    EXPECT_TRUE(Calls().empty());
    EXPECT_THAT(Toasts::TakePending(), ElementsAre(Localization::Get(PlayfabManager::LOGIN_FAILED_MESSAGE)));
}

// The name rule, in both windows: 2 UTF-16 code units at least, blanks
// count, nothing is trimmed.
TEST_F(SignIn, NamesShorterThanTwoCharactersAreRefusedBeforeAnyRequest)
{
    struct Case {
        std::string name;
        bool accepted;
    };
    // The count is in UTF-16 units, not bytes: "가" takes three bytes in UTF-8 but one unit, so it
    // is refused. The emoji lies outside the basic plane and takes a surrogate pair, so it passes
    // as a single character.
    const Case cases[] = {
        { "", false }, { "a", false }, { "가", false }, { " ", false },
        { "ab", true }, { "  ", true }, { "가나", true }, { "\xF0\x9F\x98\x80", true }, // one emoji: two units
    };
    SignedInNew();
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.name + "\"");
        for (bool nameLogin : { false, true }) {
            // The accepted requests of earlier rounds are never answered, just dropped. The next
            // name must go out regardless.
            transport->held.clear();
            Field(nameLogin ? *Live().LoginWindow : *Live().NewUserWindow).text = c.name;
            if (nameLogin)
                Live().PCLogin();
            else
                Live().CreateUser();
            if (c.accepted) {
                ASSERT_EQ(Calls().size(), 1u);
                // CreateUser first looks the name up, so it travels as TitleDisplayName, while
                // PCLogin uses it as the account's CustomId. Two blanks arrive as two blanks.
                EXPECT_EQ(Request(0)[nameLogin ? "CustomId" : "TitleDisplayName"], c.name);
                EXPECT_TRUE(Toasts::TakePending().empty());
            } else {
                EXPECT_TRUE(Calls().empty());
                EXPECT_THAT(Toasts::TakePending(), ElementsAre(Localization::Get(PlayfabManager::NAME_TOO_SHORT_MESSAGE)));
            }
        }
    }
}

TEST_F(SignIn, ATakenNameKeepsTheWindowOpenAndAnotherNameLoadsThePlayersData)
{
    SignedInNew();
    Field(*Live().NewUserWindow).text = "민지";
    Live().CreateUser();
    ASSERT_THAT(Calls(), ElementsAre("GetAccountInfo"));
    // The lookup finds an account with this name, P9, while the player is P1. Finding one is what
    // makes the name taken, so no update is sent.
    Answer({ { "AccountInfo", { { "PlayFabId", "P9" }, { "TitleInfo", { { "DisplayName", "민지" } } } } } });
    EXPECT_THAT(Toasts::TakePending(), ElementsAre(Localization::Get(PlayfabManager::NAME_TAKEN_MESSAGE)));
    EXPECT_TRUE(Live().NewUserWindow->activeSelf());
    EXPECT_TRUE(Calls().empty());

    Field(*Live().NewUserWindow).text = "민지2";
    Live().CreateUser();
    // A refused lookup is the good outcome here, and the update follows it directly.
    Refuse(); // nobody carries it
    ASSERT_THAT(Calls(), ElementsAre("UpdateUserTitleDisplayName"));
    EXPECT_EQ(Request(0)["DisplayName"], "민지2");
    Answer({ { "DisplayName", "민지2" } });
    EXPECT_FALSE(Live().NewUserWindow->activeSelf());
    EXPECT_EQ(Live().UserName(), "민지2");
    EXPECT_THAT(Toasts::TakePending(), ElementsAre(Localization::Get(PlayfabManager::CREATE_DONE_MESSAGE)));
    // The same four reads as for a returning account with a name, held back until the name is set.
    EXPECT_THAT(Calls(), ElementsAre("GetUserInventory", "GetLeaderboardAroundPlayer", "GetLeaderboard", "GetStoreItems"));
}

// However the lookup fails, the update decides; a failed update keeps the
// window open.
TEST_F(SignIn, AFailedNameUpdateSaysWhyAndKeepsTheWindowOpen)
{
    struct Case {
        const char* name;
        bool lookupDisconnects;
        bool updateDisconnects;
        const char* message;
    };
    const Case cases[] = {
        { "refused", false, false, PlayfabManager::CREATE_FAILED_MESSAGE },
        { "lookup without a connection", true, false, PlayfabManager::CREATE_FAILED_MESSAGE },
        { "update without a connection", false, true, PlayfabManager::CREATE_FAILED_MESSAGE },
    };
    SignedInNew();
    // All cases run in the same open window, so each also shows that the failure before it did not
    // block another attempt.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field(*Live().NewUserWindow).text = "민지";
        Live().CreateUser();
        // A lookup that fails for want of a connection proves nothing about the name. The update
        // is sent even so, and its answer settles the matter.
        c.lookupDisconnects ? Disconnect() : Refuse();
        ASSERT_THAT(Calls(), ElementsAre("UpdateUserTitleDisplayName"));
        // The backend's own reason for refusing does not reach the player: each failed update
        // shows the same general message.
        c.updateDisconnects ? Disconnect() : Refuse(1058, "NameNotAvailable");
        EXPECT_THAT(Toasts::TakePending(), ElementsAre(Localization::Get(c.message)));
        EXPECT_TRUE(Live().NewUserWindow->activeSelf());
        EXPECT_EQ(Live().UserName(), "");
        EXPECT_TRUE(Calls().empty());
    }
}

TEST_F(SignIn, ANameLoginHidesItsWindowAndKeepsTheNameEvenIfTheProfileFails)
{
    Start();
    Refuse(); // the device sign-in failed
    Toasts::TakePending();
    Live().LoginWindow->SetActive(true);
    Field(*Live().LoginWindow).text = "tester-1";
    Live().PCLogin();
    ASSERT_THAT(Calls(), ElementsAre("LoginWithCustomID"));
    // The default stands in for a missing field, so leaving CreateAccount out and sending false
    // both pass.
    EXPECT_NE(Request(0).value("CreateAccount", false), true); // a typed name never makes an account
    Answer(LoginReply(false, "P7"));
    EXPECT_FALSE(Live().LoginWindow->activeSelf());
    // Checked before the profile is answered: the login reply alone is enough to keep the name.
    EXPECT_EQ(Preferences::GetString(PlayfabManager::TESTER_ID_KEY), "tester-1");
    EXPECT_EQ(Live().Id(), "P7");
    ASSERT_THAT(Calls(), ElementsAre("GetPlayerProfile"));
    Refuse();
    EXPECT_EQ(Preferences::GetString(PlayfabManager::TESTER_ID_KEY), "tester-1");
    EXPECT_TRUE(Toasts::TakePending().empty());
}

TEST_F(SignIn, ARefusedNameLoginShowsTheBackendsMessage)
{
    Start();
    Refuse();
    Toasts::TakePending();
    Live().LoginWindow->SetActive(true);
    for (bool disconnect : { false, true }) {
        Field(*Live().LoginWindow).text = "nobody";
        Live().PCLogin();
        // The two failures differ in their text. A refusal passes on the backend's message as it
        // came, while a lost connection has none and gets the localized one.
        disconnect ? Disconnect() : Refuse(1001, "AccountNotFound", "User not found");
    }
    EXPECT_THAT(Toasts::TakePending(), ElementsAre("User not found", Localization::Get(CONNECTION_BAD)));
    EXPECT_TRUE(Live().LoginWindow->activeSelf());
    EXPECT_FALSE(Live().IsLogin());
    // A name that failed must not be kept, or the next scene load would sign in with it instead of
    // the device id.
    EXPECT_FALSE(Preferences::HasKey(PlayfabManager::TESTER_ID_KEY));
}

// A later load of the game scene brings a copy of the manager: the live one
// takes the copy's windows and signs in again, and every reply reaches it.
TEST_F(SignIn, ASceneLoadSignsTheLiveManagerInAgainWithTheNewWindows)
{
    PlayfabManager& live = Start();
    Answer(LoginReply(false));
    Answer(Profile("민지"));
    transport->held.clear();

    PlayfabManager& copy = Start();
    // The window is noted before the frame runs. After that the test uses just the live manager,
    // whose reference must now point to this window.
    Ref<SceneObject> copysWindow = copy.NewUserWindow;
    Frames(1);
    EXPECT_EQ(PlayfabManager::Instance.get(), &live);
    EXPECT_EQ(live.NewUserWindow, copysWindow);
    ASSERT_THAT(Calls(), ElementsAre("LoginWithCustomID"));
    Answer(LoginReply(false));
    // The first scene's profile had a name and this one has none, so the opened window shows that
    // the second reply was acted on, and in the new scene's window.
    Answer(Profile(std::nullopt)); // the name was lost meanwhile: the new window opens
    EXPECT_TRUE(copysWindow->activeSelf());
}

TEST_F(SignIn, ASceneLoadAfterANameLoginSignsInToTheSameTesterAccount)
{
    Start();
    Refuse();
    Field(*Live().LoginWindow).text = "tester-1";
    Live().PCLogin();
    // This success is what stores the name. The sign-in of the next Start reads it back.
    Answer(LoginReply(false, "P7"));
    transport->held.clear();
    Start();
    ASSERT_THAT(Calls(), ElementsAre("LoginWithCustomID"));
    // The typed name, not the 32 hex digits of the device id that the first Start sent.
    EXPECT_EQ(Request(0)["CustomId"], "tester-1");
}

// The request-login window's two choices, through its buttons' operations.
TEST_F(SignIn, TheRequestWindowRetriesTheDeviceSignInOrOpensTheNameLogin)
{
    Start();
    Disconnect();
    SceneObject& request = engine->CreateObject("RequestLoginWindow");
    auto& controls = request.AddComponent<game::SignInWindow>();

    PointerRouter router;
    // Hides the request window and opens the name login, with the keyboard already in its field.
    controls.OpenLoginWindow();
    EXPECT_FALSE(request.activeSelf());
    EXPECT_TRUE(Live().LoginWindow->activeSelf());
    EXPECT_EQ(router.focused(), &Field(*Live().LoginWindow));

    controls.Show();
    // Sends at once, without waiting for the pause that the lost connection started. Exactly one
    // sign-in is open afterwards.
    controls.RetryLogin();
    EXPECT_FALSE(request.activeSelf());
    ASSERT_THAT(Calls(), ElementsAre("LoginWithCustomID"));
    Answer(LoginReply(true));
    EXPECT_TRUE(Live().IsLogin());
}

TEST_F(SignIn, ADeviceSignInLostToTheConnectionIsTriedAgainQuietlyWithGrowingPauses)
{
    Start();
    ASSERT_THAT(Calls(), ElementsAre("LoginWithCustomID"));
    game::CoinManager::Instance->AddCoins(6); // collected while offline
    Disconnect();
    EXPECT_THAT(Toasts::TakePending(), ElementsAre(Localization::Get(PlayfabManager::LOGIN_FAILED_MESSAGE)));
    // Seconds of real time, one a frame, until each retry goes out.
    std::vector<int> pauses;
    for (int tries = 0; tries < 8; ++tries) {
        int seconds = 0;
        // Each turn is one second of real time, so the count is the pause. The limit of 1000 ends
        // the loop if no retry comes, and the assertion below then fails.
        while (transport->held.empty() && seconds < 1000) {
            engine->RunFrame(1.0f / 60, 1.0);
            ++seconds;
        }
        pauses.push_back(seconds);
        ASSERT_THAT(Calls(), ElementsAre("LoginWithCustomID"));
        // The eighth retry stays open, because the test goes on to answer it.
        if (tries < 7)
            Disconnect();
    }
    // The pause starts at 5 seconds and doubles with each loss: 5, 10, 20, 40, 80, 160. The next
    // would be 320 and is capped at 300, where it stays.
    EXPECT_THAT(pauses, ElementsAre(5, 10, 20, 40, 80, 160, 300, 300));
    // The first loss was announced above; the seven after it stay silent.
    EXPECT_TRUE(Toasts::TakePending().empty());
    // Once through, the coins that waited go up with the sign-in's reads.
    Answer(LoginReply(false));
    EXPECT_THAT(Calls(), ::testing::UnorderedElementsAre("AddUserVirtualCurrency", "GetPlayerProfile"));
    // The coins collected before the sign-in go up as one amount.
    EXPECT_EQ(Request(0)["Amount"], 6);
}

TEST_F(SignIn, ARefusedSignInIsNotTriedAgain)
{
    Start();
    Refuse();
    Toasts::TakePending();
    // 400 seconds is longer than the longest pause between retries, 300, so even a late one would
    // show.
    for (int seconds = 0; seconds < 400; ++seconds)
        engine->RunFrame(1.0f / 60, 1.0);
    EXPECT_TRUE(transport->held.empty());
}

} // namespace tk::test
