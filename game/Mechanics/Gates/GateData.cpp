/*
 * Builds the sign text from the operation's symbol and the operand, and sorts operations into kind
 * or not, keeping no state beyond the two described fields.
 */
#include "game/Mechanics/Gates/GateData.h"

namespace Custom::Scripts::Mechanics::Gates {

std::string GateData::OperationToString() const {
    switch (Operation) {
        case Gates::Operation::Plus:
            return "+";
        case Gates::Operation::Minus:
            return "-";
        case Gates::Operation::Multiply:
            return "x";
        case Gates::Operation::Divide:
            // The division sign, two bytes long in UTF-8.
            return "\u00F7";
    }
    // Data can hold any 32-bit number here; the sign then shows the number alone.
    return "";
}

std::string GateData::Label() const {
    return OperationToString() + std::to_string(Value);
}

bool GateData::IsKind() const {
    // The value is not looked at; an operation outside the four is not kind.
    return Operation == Gates::Operation::Plus || Operation == Gates::Operation::Multiply;
}

void GateData::Describe(engine::Fields<GateData>& f) {
    f.Field("Operation", &GateData::Operation);
    f.Field("Value", &GateData::Value);
}

}  // namespace Custom::Scripts::Mechanics::Gates
