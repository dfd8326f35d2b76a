/*
 * Parses the command line and runs the application, or exits with the parser's status when there
 * are no options.
 */
#include "app/Application.h"
#include "app/LaunchOptions.h"

int main(int argc, char** argv)
{
    int status = 0;
    auto options = tk::app::ParseLaunchOptions(argc, argv, status);
    if (!options)
        return status;
    return tk::app::RunApplication(*options);
}
