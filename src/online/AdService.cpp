/*
 * Keeps a borrowed pointer to the installed ad service, which must outlive its use here; while it
 * is null, Current returns the house service.
 */
#include "online/AdService.h"

#include "online/HouseAdService.h"

namespace tk::game {

namespace {
AdService* g_installed = nullptr;
}

AdService& AdService::Current()
{
    static HouseAdService house;
    return g_installed ? *g_installed : house;
}

AdService* AdService::Install(AdService* service)
{
    AdService* old = g_installed;
    g_installed = service;
    return old;
}

} // namespace tk::game
