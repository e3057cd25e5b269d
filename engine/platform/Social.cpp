/*
 * Init succeeds exactly when the identifier is non-empty, and that result decides whether
 * activations are counted.
 */
#include "engine/platform/Social.h"

#include "engine/core/Context.h"

namespace engine {

#ifndef SCOOTER_SOCIAL_APP_ID
#define SCOOTER_SOCIAL_APP_ID ""
#endif

SocialSdk::SocialSdk() : _appId(SCOOTER_SOCIAL_APP_ID) {}

SocialSdk& SocialSdk::Instance() {
    return Context::Current().Subsystem<SocialSdk>();
}

void SocialSdk::Init(const InitCallback& onInitComplete) {
    // Set before the callback runs, because the callback may read the outcome.
    _initialized = !_appId.empty();
    if (onInitComplete) onInitComplete();
}

bool SocialSdk::ActivateApp() {
    if (!_initialized) return false;
    ++_activations;
    return true;
}

}  // namespace engine
