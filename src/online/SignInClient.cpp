#include "online/SignInClient.h"

#include <algorithm>
#include <cstdio>

#include "online/BanNotice.h"
#include "online/SceneNames.h"
#include "platform/backend/BackendCall.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/os/DeviceId.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ToastManager.h"
#include "platform/ui/Utf8.h"

namespace tk::game {

SignInClient::SignInClient(Component& owner, const Ref<SceneObject>& newUserWindow,
    const Ref<SceneObject>& loginWindow, std::function<void()> signedIn, std::function<void()> signedInOnRetry)
    : owner_(owner)
    , newUserWindow_(newUserWindow)
    , loginWindow_(loginWindow)
    , signedIn_(std::move(signedIn))
    , signedInOnRetry_(std::move(signedInOnRetry))
{
}

bool SignInClient::CheckName(const std::string& name) { return Utf16Length(name) >= 2; }

TextInput* SignInClient::InputFieldOf(const Ref<SceneObject>& window)
{
    SceneObject* card = window ? window->FindChild(scene_names::WINDOW_CARD) : nullptr;
    SceneObject* field = card ? card->FindChild(scene_names::NAME_FIELD) : nullptr;
    return field ? field->GetComponent<TextInput>() : nullptr;
}

void SignInClient::OpenWindow(const Ref<SceneObject>& window)
{
    if (!window)
        return;
    window->SetActive(true);
    // After the window's veil has taken the keyboard from what had it.
    if (TextInput* field = InputFieldOf(window); field && PointerRouter::Current())
        PointerRouter::Current()->Focus(field);
}

void SignInClient::Hide(const Ref<SceneObject>& window) { SetShown(window, false); }

void SignInClient::Login()
{
    // The device id stands in for the phone's platform sign-in; a new id
    // makes a new account.
    std::string why;
    std::optional<std::string> deviceId = DeviceId::Get(why);
    if (!deviceId) {
        std::fprintf(stderr, "no sign-in with this device: %s\n", why.c_str());
        retrying_ = false;
        ShowPhraseToast(LOGIN_FAILED_MESSAGE);
        return;
    }
    wire::LoginWithCustomIdRequest request;
    request.customId = *deviceId;
    request.createAccount = true;
    SendLogin(request, LOGIN_FAILED_MESSAGE);
}

void SignInClient::SignInAgain()
{
    if (testerName_.empty()) {
        Login();
        return;
    }
    wire::LoginWithCustomIdRequest request;
    request.customId = testerName_;
    SendLogin(request, nullptr);
}

void SignInClient::PCLogin()
{
    TextInput* field = InputFieldOf(loginWindow_);
    const std::string name = field ? field->text : std::string();
    if (!CheckName(name)) {
        ShowPhraseToast(NAME_TOO_SHORT_MESSAGE);
        return;
    }
    // No account is created for a typed name.
    wire::LoginWithCustomIdRequest request;
    request.customId = name;
    SendLogin(request, nullptr);
}

// `failureMessage` null: a refusal shows the backend's own message.
void SignInClient::SendLogin(const wire::LoginWithCustomIdRequest& request, const char* failureMessage)
{
    const bool byName = !request.createAccount;
    const std::string name = request.customId;
    BackendCall(owner_, request)
        .OnSuccess([this, byName, name](const wire::LoginResult& result) {
            if (byName) {
                Hide(loginWindow_);
                Preferences::SetString(TESTER_ID_KEY, name);
                testerName_ = name;
            } else {
                testerName_.clear();
            }
            OnLoginSuccess(result);
        })
        .OnError([this, byName, failureMessage](const BackendError& error) {
            const bool retry = retrying_;
            retrying_ = false;
            // A banned account is not tried again; the backend client sends
            // nothing more, and the player reads why once.
            if (error.code == BackendError::ACCOUNT_BANNED) {
                if (!banShown_)
                    ShowToast(BanNotice(error));
                banShown_ = true;
                return;
            }
            if (!byName && error.IsConnectionProblem()) {
                RetryLater();
                // The player heard of the first failure; the retries are
                // silent.
                if (retry)
                    return;
            }
            // A typed name's refusal is the backend's text, which a reply
            // that never came does not have.
            if (failureMessage)
                ShowPhraseToast(failureMessage);
            else if (error.IsConnectionProblem())
                ShowPhraseToast(CONNECTION_BAD_MESSAGE);
            else
                ShowToast(error.errorMessage);
        })
        .Send();
}

void SignInClient::RetryLater()
{
    retryPause_ = retryPause_ == 0 ? FIRST_RETRY_SECONDS : std::min(retryPause_ * 2, LAST_RETRY_SECONDS);
    owner_.StartRoutine(RetryAfter(retryPause_));
}

Routine SignInClient::RetryAfter(float seconds)
{
    co_await RealSeconds { seconds };
    // Signed in meanwhile (a scene load signs in again) or being retried
    // already: nothing to do.
    if (IsLogin() || retrying_)
        co_return;
    retrying_ = true;
    Login();
}

void SignInClient::OnLoginSuccess(const wire::LoginResult& result)
{
    id_ = result.playFabId;
    const bool afterFailure = retryPause_ != 0;
    retryPause_ = 0;
    retrying_ = false;
    if (afterFailure && signedInOnRetry_)
        signedInOnRetry_();
    if (result.newlyCreated) {
        // The name is chosen next; there is no profile to read yet.
        OpenWindow(newUserWindow_);
        return;
    }
    wire::GetPlayerProfileRequest request;
    request.playFabId = id_;
    // A failed profile leaves the player signed in without a name; nothing
    // retries it.
    BackendCall(owner_, request)
        .OnSuccess([this](const wire::GetPlayerProfileResult& profile) {
            userName_ = profile.playerProfile.displayName.value_or("");
            if (userName_.empty())
                OpenWindow(newUserWindow_);
            else
                signedIn_();
        })
        .Send();
}

void SignInClient::CreateUser()
{
    TextInput* field = InputFieldOf(newUserWindow_);
    const std::string name = field ? field->text : std::string();
    if (!CheckName(name)) {
        ShowPhraseToast(NAME_TOO_SHORT_MESSAGE);
        return;
    }
    // An account found under the name means the name is taken; any failure
    // of the lookup counts as a free name and the update decides.
    wire::GetAccountInfoRequest request;
    request.titleDisplayName = name;
    BackendCall(owner_, request)
        .OnSuccess([](const wire::GetAccountInfoResult&) { ShowPhraseToast(NAME_TAKEN_MESSAGE); })
        .OnError([this, name](const BackendError&) { SetDisplayName(name); })
        .Send();
}

void SignInClient::SetDisplayName(const std::string& name)
{
    wire::UpdateUserTitleDisplayNameRequest request;
    request.displayName = name;
    BackendCall(owner_, request)
        .OnSuccess([this, name](const wire::UpdateUserTitleDisplayNameResult&) {
            Hide(newUserWindow_);
            userName_ = name;
            ShowPhraseToast(CREATE_DONE_MESSAGE);
            signedIn_();
        })
        .OnError([](const BackendError&) { ShowPhraseToast(CREATE_FAILED_MESSAGE); })
        .Send();
}

} // namespace tk::game
