#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"

namespace Custom::Scripts::Mechanics::FinishMultiplier {

/// The label of a finish multiplier platform: a prefix and the platform's number.
class MultiplierWidget : public engine::Component {
public:
    /// Shows "<prefix><value>" ("x3" with the default prefix).
    void UpdateWidget(int value);

    /// Fields by their code names.
    static void Describe(engine::Fields<MultiplierWidget>& f);

private:
    engine::Ref<engine::Text> _text;
    std::string _prefix = "x";
};

}  // namespace Custom::Scripts::Mechanics::FinishMultiplier
