/*
 * Turns each fault into one text, the place from DataWhere, a colon and the fault, and adds it to
 * the sink.
 */
#include "game/DataReport.h"

void DataReport::Field(const engine::FileObject& at, const engine::Component& c, const std::string& field,
                       const std::string& what) {
    _errors.Add(engine::DataWhere(_file, at, &c, field) + ": " + what);
}

void DataReport::Object(const engine::FileObject& at, const std::string& what) {
    _errors.Add(engine::DataWhere(_file, at) + ": " + what);
}
