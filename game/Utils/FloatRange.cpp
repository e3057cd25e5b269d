/*
 * Registers both bounds for reflection under their own member names.
 */
#include "game/Utils/FloatRange.h"

namespace Custom::Scripts::Utils {

void FloatRange::Describe(engine::Fields<FloatRange>& f) {
    f.Field("From", &FloatRange::From);
    f.Field("To", &FloatRange::To);
}

}  // namespace Custom::Scripts::Utils
