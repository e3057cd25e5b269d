/*
 * Restarts the button's animation and asks for a medium haptic on each click, using the animator
 * OnCreate found on the same object.
 */
#include "game/UIButtonSkin.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Haptics.h"
#include "game/GameManager.h"

namespace {
const engine::RefOrigin kAnimatorOrigin{"UIButtonSkin", "m_animator"};
const int kSkinBtnShowState = engine::Animator::StringToHash("SkinBtnShow");
}  // namespace

void UIButtonSkin::Describe(engine::Fields<UIButtonSkin>& f) {
    f.Method("OnBtnClick", &UIButtonSkin::OnBtnClick);
}

void UIButtonSkin::OnCreate() {
    m_animator = Owner().GetComponent<engine::Animator>();
    // The address is handed over, so the origin is a namespace constant rather than a local.
    m_animator.SetOrigin(&kAnimatorOrigin);
}

void UIButtonSkin::OnBtnClick() {
    m_animator->Play(kSkinBtnShowState, 0, 0);
    GameManager::Instance->PlayHaptic(engine::HapticKind::Medium);
}
