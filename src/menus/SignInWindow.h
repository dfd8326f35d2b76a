#pragma once
// SignInWindow: the controls of the sign-in windows (display name, name
// login, sign-in request). Its buttons reach the live PlayfabManager through
// Instance rather than through a reference of the scene: the manager that
// serves is the first one, whose object a later scene does not hold.

#include "platform/core/Component.h"

namespace tk::game {

class SignInWindow : public Component {
public:
    // The confirm buttons of the display-name and name-login windows.
    void CreateUser();
    void PCLogin();
    // The sign-in request's choices: try the device sign-in again, or type
    // a name. Both close the request first.
    void RetryLogin();
    void OpenLoginWindow();
    void Show();
    void Hide();
};

} // namespace tk::game
