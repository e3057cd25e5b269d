#include "game/UIProgress.h"

namespace {
const engine::RefOrigin kInstanceOrigin{"UIProgress", "Instance"};
}  // namespace

engine::Ref<UIProgress> UIProgress::Instance;

void UIProgress::OnCreate() {
    Instance = this;
    Instance.SetOrigin(&kInstanceOrigin);
}

void UIProgress::UpdateProg(float val) {
    _needVal = val;
}
