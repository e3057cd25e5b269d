#include "game/UIProgress.h"

#include "game/Core/InstanceRef.h"

namespace {
const engine::RefOrigin kInstanceOrigin{"UIProgress", "Instance"};
}  // namespace

engine::Ref<UIProgress> UIProgress::Instance =
    Custom::Scripts::Core::InstanceRef<UIProgress>(kInstanceOrigin);

void UIProgress::OnCreate() {
    Instance = this;
}

void UIProgress::UpdateProg(float val) {
    _needVal = val;
}
