// PlayfabManager: the component itself, sign-in and the display name.
#include "online/PlayfabManager.h"

#include <cstdio>

#include "online/BackendCall.h"
#include "online/SceneNames.h"
#include "online/ToastManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/core/Assert.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Transform.h"
#include "platform/os/DeviceId.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Utf8.h"
#include "scoring/CoinManager.h"

namespace tk::game {

TK_COMPONENT(PlayfabManager)
{
    type.Field("NewUserWindow", &PlayfabManager::NewUserWindow);
    type.Field("LoginWindow", &PlayfabManager::LoginWindow);
    type.Operation("Login", &PlayfabManager::Login);
    type.Operation("PCLogin", &PlayfabManager::PCLogin);
    type.Operation("CreateUser", &PlayfabManager::CreateUser);
    type.Needs<ToastManager>();
    type.Needs<CoinManager>();
}

void PlayfabManager::OnCreate()
{
    if (KeepFirstInstance(Instance, *this)) {
        Login();
        return;
    }
    // A copy brought by a later scene load gives way. Its windows are the
    // ones on screen now, so the live manager takes them and signs in again:
    // its replies reach the new screens, and no callback is left aimed at
    // this copy.
    PlayfabManager& live = *Instance;
    live.NewUserWindow = NewUserWindow;
    live.LoginWindow = LoginWindow;
    live.SignInAgain();
}

BackendClient& PlayfabManager::Backend() const
{
    BackendClient* client = BackendClient::Current();
    TK_ASSERT(client, "the application creates the backend client before any scene");
    return *client;
}

bool PlayfabManager::CheckName(const std::string& name) { return Utf16Length(name) >= 2; }

TextInput* PlayfabManager::InputFieldOf(const Ref<SceneObject>& window)
{
    auto child = [](const SceneObject* parent, std::string_view name) -> const SceneObject* {
        if (!parent)
            return nullptr;
        for (Transform* t : parent->transform().children())
            if (t->sceneObject().name() == name)
                return &t->sceneObject();
        return nullptr;
    };
    const SceneObject* field = child(child(window.get(), scene_names::WINDOW_CARD), scene_names::NAME_FIELD);
    return field ? field->GetComponent<TextInput>() : nullptr;
}

void PlayfabManager::OpenWindow(const Ref<SceneObject>& window)
{
    if (!window)
        return;
    window->SetActive(true);
    // After the window's veil has taken the keyboard from what had it.
    if (TextInput* field = InputFieldOf(window); field && PointerRouter::Current())
        PointerRouter::Current()->Focus(field);
}

void PlayfabManager::Hide(const Ref<SceneObject>& window)
{
    if (window)
        window->SetActive(false);
}

void PlayfabManager::Login()
{
    // The device id stands in for the phone's platform sign-in; a new id
    // makes a new account.
    std::string why;
    std::optional<std::string> deviceId = DeviceId::Get(why);
    if (!deviceId) {
        std::fprintf(stderr, "no sign-in with this device: %s\n", why.c_str());
        ShowToast(LOGIN_FAILED_MESSAGE);
        return;
    }
    wire::LoginWithCustomIdRequest request;
    request.customId = *deviceId;
    request.createAccount = true;
    SendLogin(request, LOGIN_FAILED_MESSAGE);
}

void PlayfabManager::SignInAgain()
{
    if (testerName_.empty()) {
        Login();
        return;
    }
    wire::LoginWithCustomIdRequest request;
    request.customId = testerName_;
    SendLogin(request, nullptr);
}

void PlayfabManager::PCLogin()
{
    TextInput* field = InputFieldOf(LoginWindow);
    const std::string name = field ? field->text : std::string();
    if (!CheckName(name)) {
        ShowToast(NAME_TOO_SHORT_MESSAGE);
        return;
    }
    // No account is created for a typed name.
    wire::LoginWithCustomIdRequest request;
    request.customId = name;
    SendLogin(request, nullptr);
}

// `failureMessage` null: a refusal shows the backend's own message.
void PlayfabManager::SendLogin(const wire::LoginWithCustomIdRequest& request, const char* failureMessage)
{
    const bool byName = !request.createAccount;
    const std::string name = request.customId;
    BackendCall(*this, request)
        .OnSuccess([this, byName, name](const wire::LoginResult& result) {
            if (byName) {
                Hide(LoginWindow);
                Preferences::SetString(TESTER_ID_KEY, name);
                testerName_ = name;
            } else {
                testerName_.clear();
            }
            OnLoginSuccess(result);
        })
        .OnError([failureMessage](const BackendError& error) {
            if (error.IsConnectionProblem() || failureMessage)
                ShowToast(FailureMessage(error, failureMessage));
            else
                ShowToast(error.errorMessage);
        })
        .Send();
}

void PlayfabManager::OnLoginSuccess(const wire::LoginResult& result)
{
    id_ = result.playFabId;
    if (result.newlyCreated) {
        // The name is chosen next; there is no profile to read yet.
        OpenWindow(NewUserWindow);
        return;
    }
    wire::GetPlayerProfileRequest request;
    request.playFabId = id_;
    // A failed profile leaves the player signed in without a name; nothing
    // retries it.
    BackendCall(*this, request)
        .OnSuccess([this](const wire::GetPlayerProfileResult& profile) {
            userName_ = profile.playerProfile.displayName.value_or("");
            if (userName_.empty())
                OpenWindow(NewUserWindow);
            else
                GetUserData();
        })
        .Send();
}

void PlayfabManager::CreateUser()
{
    TextInput* field = InputFieldOf(NewUserWindow);
    const std::string name = field ? field->text : std::string();
    if (!CheckName(name)) {
        ShowToast(NAME_TOO_SHORT_MESSAGE);
        return;
    }
    // An account found under the name means the name is taken; any failure
    // of the lookup counts as a free name and the update decides.
    wire::GetAccountInfoRequest request;
    request.titleDisplayName = name;
    BackendCall(*this, request)
        .OnSuccess([](const wire::GetAccountInfoResult&) { ShowToast(NAME_TAKEN_MESSAGE); })
        .OnError([this, name](const BackendError&) { SetDisplayName(name); })
        .Send();
}

void PlayfabManager::SetDisplayName(const std::string& name)
{
    wire::UpdateUserTitleDisplayNameRequest request;
    request.displayName = name;
    BackendCall(*this, request)
        .OnSuccess([this, name](const wire::UpdateUserTitleDisplayNameResult&) {
            Hide(NewUserWindow);
            userName_ = name;
            ShowToast(CREATE_DONE_MESSAGE);
            GetUserData();
        })
        .OnError([](const BackendError& error) { ShowToast(FailureMessage(error, CREATE_FAILED_MESSAGE)); })
        .Send();
}

// Four requests, one after the other without waiting; each reply is handled
// on its own, in whatever order they come.
void PlayfabManager::GetUserData()
{
    GetUserInventory();
    GetMyRecord();
    GetWorldRecord();
    LoadStore();
}

} // namespace tk::game
