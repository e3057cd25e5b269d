#include "engine/debug/FieldEdit.h"

#include <array>
#include <string_view>

namespace engine {
namespace {

// Shows references by the name of their target; never used to read values back.
class ShowContext : public WriteContext {
public:
    Json WriteRef(const RefBase& ref, const RefTarget&) override {
        if (Object* o = ref.GetObject()) return o->DebugName();
        return ref.WasSet() ? Json("(destroyed)") : Json(nullptr);
    }
    Json WriteAsset(const std::string& kind, const std::shared_ptr<void>& asset) override {
        return asset ? Json("(" + kind + ")") : Json(nullptr);
    }
};

// Takes the first complaint of a value read; the editable kinds never name references or assets.
class EditContext : public ReadContext {
public:
    void Error(const std::string& message) override {
        if (error.empty()) error = message;
    }
    void Push(const std::string&) override {}
    void Pop() override {}
    void ReadRef(RefBase&, const Json&, const RefTarget&) override {
        Error("references are not edited here");
    }
    std::shared_ptr<void> LoadAsset(const std::string&, const std::string&) override {
        Error("assets are not edited here");
        return nullptr;
    }

    std::string error;
};

constexpr std::array<std::string_view, 10> kEditableKinds = {
    "bool", "int", "unsigned", "float", "string", "vector2", "vector3", "rotation", "colour", "enum"};

}  // namespace

Json FieldEdit::Read(Component& component, const FieldInfo& field) {
    ShowContext ctx;
    return field.ops->write(field.access(&component), ctx);
}

bool FieldEdit::Editable(const FieldInfo& field) {
    for (std::string_view kind : kEditableKinds)
        if (field.ops->kind == kind) return true;
    return false;
}

std::string FieldEdit::Set(Component& component, const FieldInfo& field, const Json& value) {
    if (!Editable(field)) return "a " + field.ops->kind + " field is not edited here";
    // The editable kinds check the whole value before they store any of it, so a refused value leaves the
    // field as it was.
    EditContext ctx;
    field.ops->read(field.access(&component), value, ctx);
    if (!ctx.error.empty()) return ctx.error;
    component.OnEdit();
    return {};
}

std::string FieldEdit::Set(Component& component, const std::string& fieldName, const Json& value) {
    const FieldInfo* field = component.Type().FindField(fieldName);
    if (!field) return component.TypeName() + " has no field \"" + fieldName + "\"";
    return Set(component, *field, value);
}

}  // namespace engine
