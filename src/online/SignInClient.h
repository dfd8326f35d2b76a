#pragma once
// SignInClient: the backend manager's sign-in and display name. It signs in
// with this installation's device id (or, for a tester, a typed name), reads
// the profile, and asks for a name where the account has none. Once the
// player is signed in with a name it calls `signedIn`, where the backend
// manager reads the player's data. A refusal for a ban says so (BanNotice)
// and is not retried. Owned by the backend manager, whose
// component it sends its calls for and whose name windows it uses.

#include <functional>
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace tk {
class Component;
class SceneObject;
class TextInput;
}

namespace tk::wire {
struct LoginResult;
struct LoginWithCustomIdRequest;
}

namespace tk::game {

class SignInClient {
public:
    // Where a successful name login keeps the name.
    static constexpr const char* TESTER_ID_KEY = "TesterId";
    static constexpr const char* LOGIN_FAILED_MESSAGE = "msg_login_failed";
    static constexpr const char* NAME_TOO_SHORT_MESSAGE = "msg_name_too_short";
    static constexpr const char* NAME_TAKEN_MESSAGE = "msg_name_taken";
    static constexpr const char* CREATE_FAILED_MESSAGE = "msg_create_failed";
    static constexpr const char* CREATE_DONE_MESSAGE = "msg_create_done";

    // A device sign-in that fails for the connection is tried again while
    // the game runs, silently, after pauses that start here and double up
    // to the last (seconds of real time).
    static constexpr float FIRST_RETRY_SECONDS = 5;
    static constexpr float LAST_RETRY_SECONDS = 300;

    // `newUserWindow` and `loginWindow` are the owner's window fields, read
    // when they are needed (a later scene may hand over new ones).
    // `signedInOnRetry` runs when a retried sign-in gets through (what waited
    // for it can go now).
    SignInClient(Component& owner, const Ref<SceneObject>& newUserWindow, const Ref<SceneObject>& loginWindow,
        std::function<void()> signedIn, std::function<void()> signedInOnRetry);

    const std::string& Id() const { return id_; }
    const std::string& UserName() const { return userName_; }
    bool IsLogin() const { return !id_.empty(); }

    void Login();
    void PCLogin();
    void CreateUser();
    // Signs in again to the account of the last sign-in, so that the screens
    // of a newly loaded scene receive the data.
    void SignInAgain();
    static void OpenWindow(const Ref<SceneObject>& window);

private:
    // At least 2 UTF-16 code units, blanks included.
    static bool CheckName(const std::string& name);
    static TextInput* InputFieldOf(const Ref<SceneObject>& window);
    static void Hide(const Ref<SceneObject>& window);
    void SendLogin(const wire::LoginWithCustomIdRequest& request, const char* failureMessage);
    void OnLoginSuccess(const wire::LoginResult& result);
    void RetryLater();
    Routine RetryAfter(float seconds);
    void SetDisplayName(const std::string& name);

    Component& owner_;
    const Ref<SceneObject>& newUserWindow_;
    const Ref<SceneObject>& loginWindow_;
    std::function<void()> signedIn_;
    std::function<void()> signedInOnRetry_;
    // The pause before the next retry of the device sign-in; 0 while none
    // has failed. `retrying_`: the device sign-in under way is a retry.
    float retryPause_ = 0;
    bool retrying_ = false;
    // The ban message has been shown: later refusals stay quiet.
    bool banShown_ = false;
    std::string id_;
    std::string userName_;
    // The name of the last successful name login: the account to sign in
    // to again on a scene load (empty: the device's own).
    std::string testerName_;
};

} // namespace tk::game
