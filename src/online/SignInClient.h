#pragma once
// SignInClient: the backend manager's sign-in and display name. It signs in
// with this installation's device id (or, for a tester, a typed name), reads
// the profile, and asks for a name where the account has none. Once the
// player is signed in with a name it calls `signedIn`, where the backend
// manager reads the player's data. Owned by the backend manager, whose
// component it sends its calls for and whose name windows it uses.

#include <functional>
#include <string>

#include "platform/core/Ref.h"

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

    // `newUserWindow` and `loginWindow` are the owner's window fields, read
    // when they are needed (a later scene may hand over new ones).
    SignInClient(Component& owner, const Ref<SceneObject>& newUserWindow, const Ref<SceneObject>& loginWindow,
        std::function<void()> signedIn);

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
    void SetDisplayName(const std::string& name);

    Component& owner_;
    const Ref<SceneObject>& newUserWindow_;
    const Ref<SceneObject>& loginWindow_;
    std::function<void()> signedIn_;
    std::string id_;
    std::string userName_;
    // The name of the last successful name login: the account to sign in
    // to again on a scene load (empty: the device's own).
    std::string testerName_;
};

} // namespace tk::game
