/*
 * Draws a Dear ImGui panel over the game window and turns its widgets into changes on live scene
 * objects. Window events pass through a filter that feeds the UI library first and then decides
 * whether the game still gets them. Each Draw records the time since the previous one and, while
 * the panel is shown, rebuilds it from the scene: graph, tree, then the selected object. Field
 * values are read afresh through FieldEdit for each drawn frame and written back through it when a
 * widget reports a change, while names, flags and poses use the objects' own accessors.
 */
#include "engine/debug/Inspector.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/debug/FieldEdit.h"
#include "engine/platform/Window.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/gl/Objects.h"
#include "engine/render/gl/ShaderHeader.h"

namespace engine {
namespace {

// The keys the game itself answers to reach it even while a text field has the keyboard.
bool IsEngineKey(SDL_Keycode key) {
    return key == SDLK_F1 || key == SDLK_F2 || key == SDLK_F12;
}

// "#rrggbb" or "#rrggbbaa", as colour fields are written; anything else reads as white.
ImVec4 ParseColour(const Json& value) {
    ImVec4 c(1, 1, 1, 1);
    if (!value.is_string()) return c;
    const std::string s = value.get<std::string>();
    // Channels start at 255, so a six-digit colour is opaque and a digit pair that fails to parse
    // leaves its channel full. "#ff800080" gives 255, 128, 0, 128, which becomes about 1, 0.5, 0,
    // 0.5.
    unsigned r = 255, g = 255, b = 255, a = 255;
    if (s.size() == 9)
        std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a);
    else if (s.size() == 7)
        std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b);
    return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

// Values that are shown but not edited, kept to one readable line.
std::string Shown(const Json& value) {
    std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    // The cut text is 57 characters plus three dots, so a shortened value is 60 long, the same as
    // the longest one shown whole.
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

// Edits a JSON array of `n` numbers, where `n` is 2 or 3. Elements missing from `value` start at
// 0, and `out` is written only when the user changed something, so the caller can rely on it just
// when this returns true.
bool DragVector(const char* label, const Json& value, int n, float speed, Json& out) {
    float v[3] = {0, 0, 0};
    for (int i = 0; i < n && i < static_cast<int>(value.size()); ++i)
        v[i] = value[static_cast<size_t>(i)].get<float>();
    const bool changed = n == 2 ? ImGui::DragFloat2(label, v, speed) : ImGui::DragFloat3(label, v, speed);
    if (!changed) return false;
    out = Json::array();
    for (int i = 0; i < n; ++i)
        out.push_back(v[i]);
    return true;
}

}  // namespace

// The event filter is installed last because HandleEvent passes events to the SDL backend, which
// needs the context and both backends set up. The filter captures `this`, so it must be removed
// before the inspector goes away.
Inspector::Inspector(Window& window) : _window(window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // a debug tool leaves no files behind in the working folder
    ImGui::StyleColorsDark();
    ImGui::GetStyle().Alpha = 0.94f;
    if (!ImGui_ImplSDL2_InitForOpenGL(window.Handle(), window.GLContext()) ||
        !ImGui_ImplOpenGL3_Init(gl::kGlslVersion)) {
        ImGui::DestroyContext();
        throw std::runtime_error("the debug inspector cannot start on this window");
    }
    _window.SetEventFilter([this](const SDL_Event& e) { return HandleEvent(e); });
}

// Tears down in the reverse order of the constructor. The filter goes first so that no event can
// reach a backend that has been shut down, and the context goes last because both backends use it
// while shutting down.
Inspector::~Inspector() {
    _window.SetEventFilter({});
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

// Returns true to keep an event from the game. While the panel is hidden nothing is kept back;
// while it is shown, mouse and keyboard events are withheld only when the UI library claims that
// device.
bool Inspector::HandleEvent(const SDL_Event& event) {
    // The UI library sees everything, shown or not, so its idea of the buttons held stays true.
    ImGui_ImplSDL2_ProcessEvent(&event);
    if (!_visible) return false;
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return io.WantCaptureKeyboard && !IsEngineKey(event.key.keysym.sym);
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

void Inspector::Draw(Scene& scene) {
    const auto now = std::chrono::steady_clock::now();
    // The time runs from one Draw to the next, so the first call only sets the starting point.
    // Recording comes before the visibility check so the graph already has a history when the
    // panel is opened.
    if (_lastFrame) _times.Add(std::chrono::duration<float>(now - *_lastFrame).count());
    _lastFrame = now;
    if (!_visible) return;

    // Both backends start their frame before ImGui::NewFrame, which uses the window size, elapsed
    // time and input that the SDL backend supplies.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    DrawPanel(scene);
    ImGui::Render();
    const glm::ivec2 drawable = _window.DrawableSize();
    // The UI renderer draws into whichever framebuffer is bound, so the window's own is bound
    // first, at its size in pixels.
    gl::BindWindowFramebuffer(drawable);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Inspector::DrawPanel(Scene& scene) {
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(360, 640), ImGuiCond_FirstUseEver);
    // Begin returns false when the window is collapsed, but End must be called either way.
    if (!ImGui::Begin("Inspector (F1)")) {
        ImGui::End();
        return;
    }
    DrawFrameGraph();
    bool guides = DebugDraw::Enabled();
    if (ImGui::Checkbox("Editor guides (F2)", &guides)) DebugDraw::SetEnabled(guides);

    ImGui::Separator();
    ImGui::Text("Scene \"%s\"", scene.Name().c_str());
    // The tree takes 40% of the height left and the selection the rest: with 500 units left, the
    // tree gets 200.
    ImGui::BeginChild("tree", ImVec2(0, ImGui::GetContentRegionAvail().y * 0.4f), true);
    for (SceneObject* root : scene.Roots())
        if (root->Born() && !root->DestroyRequested()) DrawTree(*root);
    ImGui::EndChild();

    ImGui::BeginChild("selection");
    DrawSelection();
    ImGui::EndChild();
    ImGui::End();
}

void Inspector::DrawFrameGraph() {
    float values[FrameTimes::kCapacity];
    const size_t count = _times.Count();
    for (size_t i = 0; i < count; ++i)
        values[i] = _times.Milliseconds(i);
    const float average = _times.AverageMs();
    char overlay[64];
    std::snprintf(overlay, sizeof overlay, "avg %.2f ms  max %.2f ms", average, _times.MaxMs());
    // The milliseconds are those of the newest frame, the rate comes from the average of the kept
    // ones: an average of 20 ms shows as 50 fps. Both fall back to 0 while there is no history.
    ImGui::Text("Frame %.2f ms (%.0f fps)", count ? values[count - 1] : 0.0f,
                average > 0 ? 1000.0f / average : 0.0f);
    // Two 60 Hz frames tall, so spikes compare from one moment to the next; taller only when frames are
    // slower than that, so the line never leaves the graph.
    const float top = std::max(33.3f, _times.MaxMs() * 1.1f);
    // With a longest frame of 20 ms the top stays at 33.3; with 50 ms it rises to 55.
    ImGui::PlotLines("##frames", values, static_cast<int>(count), 0, overlay, 0.0f, top,
                     ImVec2(ImGui::GetContentRegionAvail().x, 56));
}

void Inspector::DrawTree(SceneObject& object) {
    // The labels "##active" and "node" repeat for each object, so the object's address is pushed
    // to keep their widget states apart.
    ImGui::PushID(&object);
    bool active = object.ActiveSelf();
    if (ImGui::Checkbox("##active", &active)) object.SetActive(active);
    ImGui::SameLine();

    const Node& node = object.GetNode();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (node.ChildCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (_selected.Get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
    if (!object.ActiveInHierarchy())
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    const bool open = ImGui::TreeNodeEx("node", flags, "%s", object.Name().c_str());
    if (!object.ActiveInHierarchy()) ImGui::PopStyleColor();
    // A click on the arrow only opens or closes the node; a click elsewhere on the row selects the
    // object.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) _selected = &object;
    if (open) {
        for (Node* child : node.Children())
            if (!child->Owner().DestroyRequested()) DrawTree(child->Owner());
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void Inspector::DrawSelection() {
    // The reference is resolved anew on each draw, and without a target only the hint is shown.
    SceneObject* object = _selected.Get();
    if (!object) {
        ImGui::TextDisabled("Select an object in the tree.");
        return;
    }
    ImGui::Text("%s", object->Name().c_str());
    ImGui::TextDisabled("tag %s, layer %d%s", object->Tag().c_str(), object->Layer(),
                        object->ActiveInHierarchy() ? "" : ", inactive in the hierarchy");
    Node& node = object->GetNode();
    // The widgets edit a local copy, and the node is set only when one reports a change. These
    // pose edits go straight to the node, not through FieldEdit, so they do not call a component's
    // OnEdit.
    float position[3] = {node.LocalPosition().x, node.LocalPosition().y, node.LocalPosition().z};
    if (ImGui::DragFloat3("position", position, 0.01f))
        node.SetLocalPosition({position[0], position[1], position[2]});
    const Vec3 e = node.LocalEulerAngles();
    float euler[3] = {e.x, e.y, e.z};
    if (ImGui::DragFloat3("rotation", euler, 0.5f)) node.SetLocalEulerAngles({euler[0], euler[1], euler[2]});
    float scale[3] = {node.LocalScale().x, node.LocalScale().y, node.LocalScale().z};
    if (ImGui::DragFloat3("scale", scale, 0.01f)) node.SetLocalScale({scale[0], scale[1], scale[2]});

    for (const auto& component : object->Components())
        DrawComponent(*component);
}

void Inspector::DrawComponent(Component& component) {
    // Two components of one type share a header label and field names, so the address tells them
    // apart.
    ImGui::PushID(&component);
    const bool open = ImGui::CollapsingHeader(component.TypeName().c_str(), ImGuiTreeNodeFlags_DefaultOpen);
    if (open) {
        bool enabled = component.Enabled();
        if (ImGui::Checkbox("enabled", &enabled)) component.SetEnabled(enabled);
        for (const FieldInfo& field : component.Type().fields)
            DrawField(component, field);
    }
    ImGui::PopID();
}

// Draws one field with the widget that suits its kind. Each branch fills `edited` only when its
// widget changed, and the single FieldEdit::Set at the end applies it. Both ways out must pop the
// ID pushed here.
void Inspector::DrawField(Component& component, const FieldInfo& field) {
    const Json value = FieldEdit::Read(component, field);
    const std::string& kind = field.ops->kind;
    const char* label = field.name.c_str();
    ImGui::PushID(&field);
    if (!FieldEdit::Editable(field)) {
        ImGui::TextDisabled("%s", label);
        ImGui::SameLine();
        ImGui::TextUnformatted(Shown(value).c_str());
        ImGui::PopID();
        return;
    }

    Json edited;
    bool changed = false;
    if (kind == "bool") {
        bool v = value.get<bool>();
        if ((changed = ImGui::Checkbox(label, &v))) edited = v;
    } else if (kind == "int") {
        int v = value.get<int>();
        if ((changed = ImGui::DragInt(label, &v))) edited = v;
    } else if (kind == "float") {
        float v = value.get<float>();
        if ((changed = ImGui::DragFloat(label, &v, 0.01f))) edited = v;
    } else if (kind == "vector2") {
        changed = DragVector(label, value, 2, 0.01f, edited);
    } else if (kind == "vector3") {
        changed = DragVector(label, value, 3, 0.01f, edited);
    } else if (kind == "rotation") {
        changed = DragVector(label, value, 3, 0.5f, edited);
    } else if (kind == "colour") {
        ImVec4 c = ParseColour(value);
        // ColorEdit4 edits four floats in a row starting at `c.x`. The field is read as a hex
        // string but handed back as an array of four numbers.
        if ((changed = ImGui::ColorEdit4(label, &c.x))) edited = Json::array({c.x, c.y, c.z, c.w});
    } else {
        // Text and enumeration names are taken when Enter is pressed, so a half-typed name is never tried.
        std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        if ((changed = ImGui::InputText(label, &text, ImGuiInputTextFlags_EnterReturnsTrue))) edited = text;
    }
    if (changed) {
        // Each attempted edit replaces the last message, so a successful one also clears an error
        // shown under another field.
        _error = FieldEdit::Set(component, field, edited);
        _errorAt = _error.empty() ? ErrorSite{} : ErrorSite{&component, &field};
    }
    // Components of one type share their field descriptions, so the component has to match as well
    // as the field.
    if (_errorAt.component == &component && _errorAt.field == &field)
        ImGui::TextColored(ImVec4(1, 0.4f, 0.4f, 1), "%s", _error.c_str());
    ImGui::PopID();
}

}  // namespace engine
