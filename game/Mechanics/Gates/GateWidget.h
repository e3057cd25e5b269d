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

    /// Fields by their code names.
    static void Describe(engine::Fields<GateWidget>& f);

private:
    engine::Ref<engine::Text> _text;
    engine::Ref<engine::Image> _bg;
    std::vector<GateColorPicker> _colorPicker;
};

}  // namespace Custom::Scripts::Mechanics::Gates
