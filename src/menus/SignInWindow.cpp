/*
 * Passes the choices made in the sign-in windows on to the live PlayfabManager; without one, the
 * requests do nothing, while showing and hiding still work.
 */
#include "menus/SignInWindow.h"

#include "online/PlayfabManager.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(SignInWindow)
{
    type.Operation("CreateUser", &SignInWindow::CreateUser);
    type.Operation("PCLogin", &SignInWindow::PCLogin);
    type.Operation("RetryLogin", &SignInWindow::RetryLogin);
    type.Operation("OpenLoginWindow", &SignInWindow::OpenLoginWindow);
    type.Operation("Show", &SignInWindow::Show);
    type.Operation("Hide", &SignInWindow::Hide);
}

void SignInWindow::CreateUser()
{
    if (PlayfabManager::Instance)
        PlayfabManager::Instance->CreateUser();
}

void SignInWindow::PCLogin()
{
    if (PlayfabManager::Instance)
        PlayfabManager::Instance->PCLogin();
}

void SignInWindow::RetryLogin()
{
    // Hidden before the login starts, so this hide cannot undo anything the attempt itself puts on
    // the screen.
    Hide();
    if (PlayfabManager::Instance)
        PlayfabManager::Instance->Login();
}

void SignInWindow::OpenLoginWindow()
{
    Hide();
    // LoginWindow is taken from the live instance, the one that serves, and not from this scene.
    if (PlayfabManager::Instance)
        PlayfabManager::OpenWindow(PlayfabManager::Instance->LoginWindow);
}

void SignInWindow::Show() { sceneObject().SetActive(true); }

void SignInWindow::Hide() { sceneObject().SetActive(false); }

} // namespace tk::game
