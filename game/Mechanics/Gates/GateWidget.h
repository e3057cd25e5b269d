#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Mechanics/Gates/GateColorPicker.h"
#include "game/Mechanics/Gates/GateData.h"

namespace Custom::Scripts::Mechanics::Gates {

/// The sign over a gate entrance: the operation's symbol and value on a background coloured per operation.
class GateWidget : public engine::Component {
public:
    /// Shows "<symbol><value>" and takes the background colour listed for the operation, if any.
    void UpdateWidget(GateData gateData);
    /// Lights the sign up and swells it for a moment, then eases it back to its colour and size; with
    /// `hideWhenDone` it shrinks away instead and its object is hidden at the end.
    void Flash(bool hideWhenDone);

    /// Runs the flash.
    void OnUpdate() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<GateWidget>& f);

private:
    engine::Ref<engine::Text> _text;
    engine::Ref<engine::Image> _bg;
    std::vector<GateColorPicker> _colorPicker;
    engine::Color _flashColor{1, 1, 1, 1};
    float _flashTime = 0.3f;
    // Size of the sign at the flash's start, as a factor.
    float _flashScale = 1.2f;
    // Below zero while no flash runs.
    float _flashElapsed = -1;
    bool _hideAfterFlash = false;
    engine::Color _restColor{0, 0, 0, 0};
    engine::Vec3 _restScale{1};
};

}  // namespace Custom::Scripts::Mechanics::Gates
