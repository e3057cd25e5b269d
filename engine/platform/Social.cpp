/*
 * Tracks an in-process social state: Init succeeds only when there is an application identifier,
 * and activations are counted only while the last Init succeeded.
 */
#include "engine/platform/Social.h"

namespace engine {

#ifndef SCOOTER_SOCIAL_APP_ID
#define SCOOTER_SOCIAL_APP_ID ""
#endif

SocialSdk::SocialSdk() : _appId(SCOOTER_SOCIAL_APP_ID) {}

SocialSdk& SocialSdk::Instance() {
    static SocialSdk layer;
    return layer;
}

void SocialSdk::Init(const InitCallback& onInitComplete) {
    _initialized = !_appId.empty();
    if (onInitComplete) onInitComplete();
}

bool SocialSdk::ActivateApp() {
    if (!_initialized) return false;
    ++_activations;
    return true;
}

}  // namespace engine
