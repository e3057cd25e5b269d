#include "engine/render/Renderer.h"

#include "engine/render/gl/GL.h"
#include "engine/render/gl/Objects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Sanitizers.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/gl/ShaderProgram.h"

namespace engine {

namespace {

// A shape whose bounds span more than this share of the image's height is drawn after the small ones.
constexpr float kLargeOnScreen = 0.15f;

// How deep, in pixels (or shadow-map texels), the sides of a round shape drawn at a lower detail level may
// lie inside its true outline: about a pixel, which the flat colours and soft light do not show.
constexpr float kDetailTolerance = 1.25f;

// The sky's gradient runs between these rises of the view ray (the sine of its angle over the horizon); below
// the first it is the horizon colour alone.
constexpr float kSkyGradientStart = -0.02f;
constexpr float kSkyGradientEnd = 0.65f;

// Opaque runs on a software rasteriser are handed to its threads once this many triangles are queued. Each
// hand-over starts a new set of bins in the driver, which keeps its memory until it is used again, so a
// hand-over per run made the driver's memory grow with the most runs a frame had seen (about 25 MB over the
// first ten levels); in runs of this size the threads still start on the pass early, and no slower.
constexpr long kFlushTriangles = 1500;

// The shadow map texture grows in steps of this many texels (a software rasteriser's tile) to hold the part
// of the shadowed sphere that a view samples.
constexpr int kShadowMapStep = 64;

// Image rows, from the bottom, [first, end), outside which no pixel looks up past the start of the sky's
// gradient, so the horizon colour the frame is cleared to is all those rows' sky. A ray's end on the far
// plane moves linearly along a row, so a few samples a row, every few rows, with a margin, find the band.
glm::ivec2 SkyRows(const glm::mat4& inverseViewProj, const glm::vec3& eye, glm::ivec2 size) {
    constexpr int kRowStep = 8;
    constexpr int kSamples = 17;
    constexpr float kMargin = 0.03f;
    auto rises = [&](int row) {
        const float y = (static_cast<float>(row) + 0.5f) / static_cast<float>(size.y) * 2.0f - 1.0f;
        for (int i = 0; i < kSamples; ++i) {
            const float x = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(kSamples - 1);
            const glm::vec4 far = inverseViewProj * glm::vec4(x, y, 1.0f, 1.0f);
            const glm::vec3 ray = glm::vec3(far) / far.w - eye;
            if (ray.y > (kSkyGradientStart - kMargin) * glm::length(ray)) return true;
        }
        return false;
    };
    int first = -1;
    int last = -1;
    for (int row = 0; row < size.y + kRowStep; row += kRowStep) {
        if (!rises(std::min(row, size.y - 1))) continue;
        if (first < 0) first = row;
        last = row;
    }
    if (first < 0) return {0, 0};
    return {std::max(first - kRowStep, 0), std::min(last + kRowStep + 1, size.y)};
}

// Per-instance record of the mesh shaders: model matrix, normal matrix, colour, emissive + flags.
struct InstanceData {
    float model[16];
    float normal[9];
    float color[4];
    float emissive[4];
};
static_assert(sizeof(InstanceData) == 33 * sizeof(float));

struct ParticleInstance {
    float positionSize[4];
    float color[4];
    float rotation;
    float stretch[3];
};

struct LineVertex {
    float position[3];
    float color[4];
};

struct GpuMesh {
    gl::VertexArray vao;
    gl::Buffer vbo;
    gl::Buffer ebo;
    GLsizei indexCount = 0;
    bool closed = false;
    std::weak_ptr<const MeshData> source;
};

// One run of instances of the same mesh in the instance buffer, and whether it is drawn with the program
// that looks up the shadow map.
struct Batch {
    const GpuMesh* mesh = nullptr;
    std::size_t first = 0;
    GLsizei count = 0;
    bool shadowed = true;
};

struct Frustum {
    std::array<glm::vec4, 6> planes{};

    explicit Frustum(const glm::mat4& m) {
        const glm::mat4 t = glm::transpose(m);
        planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        for (glm::vec4& p : planes)
            p /= glm::length(glm::vec3(p));
    }

    bool Sees(const glm::vec3& centre, float radius) const {
        for (const glm::vec4& p : planes) {
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
        }
        return true;
    }
};

// The light's view of the part of the shadowed sphere the camera can sample, and where it lies in the map.
struct ShadowView {
    // The light's projection over the whole map texture, whose first texels hold the window (FitShadowMap).
    glm::mat4 matrix{1.0f};
    float texelWorld = 0.0f;
    // The window's width and height in texels: only these are drawn.
    glm::ivec2 window{0};
    // The light's projection over the window alone, for culling casters.
    glm::mat4 windowMatrix{1.0f};
    // What both projections are built from: the light's view, the window's lower corner in it and the
    // depth range.
    glm::mat4 lightView{1.0f};
    glm::vec2 windowCorner{0.0f};
    glm::vec2 depthRange{0.0f};

    // The light's projection over `texels` (width, height) of the map from the window's corner on.
    glm::mat4 Projection(glm::ivec2 texels) const {
        const glm::vec2 lo = windowCorner;
        const glm::vec2 hi = lo + glm::max(glm::vec2(texels) * texelWorld, glm::vec2(1e-3f));
        return glm::orthoLH_NO(lo.x, hi.x, lo.y, hi.y, depthRange.x, depthRange.y) * lightView;
    }
};

struct WorldBounds {
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
    // The lengths of the item's world axes: how much it is stretched along each.
    glm::vec3 axes{1.0f};
};

// One item chosen for a pass, with the mesh it is drawn with there and its view depth.
struct Pick {
    std::size_t item = 0;
    const std::shared_ptr<const MeshData>* mesh = nullptr;
    float depth = 0.0f;
    // Opaque drawing order: the view depth of the far side of the bounds, and whether the shape is large on
    // screen (ground, road, walls), which goes after everything small.
    float farDepth = 0.0f;
    bool large = false;
    // Whether a shadow can fall on any of it (see FrameView::shadowReach).
    bool shadowed = true;
};

// What every pass of a frame works from.
struct FrameView {
    glm::ivec2 size{0};
    glm::mat4 view{1.0f};
    glm::mat4 viewProj{1.0f};
    Frustum cameraFrustum;
    bool shadows = false;
    // The light's view; all zeros without shadows.
    ShadowView shadow;
    Frustum lightFrustum;
    // Pixels per world unit at unit view depth, and the on-screen size from which a shape counts as large.
    float pixelsPerUnit = 0.0f;
    float largePixels = 0.0f;
    // The view depth from which the shadows have faded out whole; a shape that lies all beyond it, or takes
    // no shadow, is drawn without looking the map up, which on a software rasteriser is most of a pixel's
    // shading. Zero without shadows.
    float shadowReach = 0.0f;
};

// The shadows fade out over the last fifth of the shadow distance (the mesh shader's uShadowFade); a little
// past it the fade is whole whatever the rounding.
float ShadowFadeEnd(const DirectionalLight& light) {
    return std::max(light.shadowDistance, 0.01f);
}
float ShadowReach(const DirectionalLight& light) {
    return ShadowFadeEnd(light) * 1.01f;
}

WorldBounds BoundsOf(const DrawItem& item) {
    const glm::vec3 centre = glm::vec3(item.world * glm::vec4(item.mesh->BoundsCenter(), 1.0f));
    const glm::vec3 axes(glm::length(glm::vec3(item.world[0])), glm::length(glm::vec3(item.world[1])),
                         glm::length(glm::vec3(item.world[2])));
    return {centre, item.mesh->BoundsRadius() * std::max({axes.x, axes.y, axes.z}), axes};
}

void FillInstance(InstanceData& out, const DrawItem& item) {
    std::memcpy(out.model, glm::value_ptr(item.world), sizeof(out.model));
    const glm::mat3 normal = glm::inverseTranspose(glm::mat3(item.world));
    std::memcpy(out.normal, glm::value_ptr(normal), sizeof(out.normal));
    const Material& m = item.material;
    std::memcpy(out.color, glm::value_ptr(m.color), sizeof(out.color));
    out.emissive[0] = m.emissive.r;
    out.emissive[1] = m.emissive.g;
    out.emissive[2] = m.emissive.b;
    out.emissive[3] = (m.unlit ? 1.0f : 0.0f) + (m.receiveShadows ? 0.0f : 2.0f);
}

// The instance attributes of the mesh shaders start at location 2 (model, 4 slots), 6 (normal, 3), 9 and 10.
void PointInstanceAttributes(GLuint buffer, std::size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
    const std::size_t base = first * sizeof(InstanceData);
    auto at = [base](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(InstanceData, model) + i * 16));
    for (GLuint i = 0; i < 3; ++i)
        glVertexAttribPointer(6 + i, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(InstanceData, normal) + i * 12));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, color)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, emissive)));
}

}  // namespace

struct Renderer::Impl {
    RendererConfig config;
    RenderStats stats;

    std::unique_ptr<gl::ShaderProgram> meshShader;
    // The mesh program without shadow lookups, for what no shadow reaches.
    std::unique_ptr<gl::ShaderProgram> unshadowedShader;
    std::unique_ptr<gl::ShaderProgram> shadowShader;
    std::unique_ptr<gl::ShaderProgram> skyShader;
    std::unique_ptr<gl::ShaderProgram> particleShader;
    std::unique_ptr<gl::ShaderProgram> lineShader;
    std::unique_ptr<gl::ShaderProgram> upscaleShader;

    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    gl::Buffer instanceBuffer;
    gl::VertexArray emptyVao;
    gl::VertexArray particleVao;
    gl::Buffer particleCorners;
    gl::Buffer particleBuffer;
    gl::VertexArray lineVao;
    gl::Buffer lineBuffer;

    gl::Framebuffer shadowFbo;
    gl::Texture shadowMap;
    // The texels across the shadowed sphere, which set the map's scale.
    int mapSize = 1024;
    // The map texture's size: enough for the largest window of the sphere a view has sampled so far.
    glm::ivec2 mapExtent{0};
    bool software = false;

    glm::ivec2 size{0};
    int samples = 0;
    // With multisampling the scene draws into buffers of its own and is resolved into the image.
    gl::Framebuffer sceneFbo;
    gl::Renderbuffer sceneColor;
    gl::Renderbuffer sceneDepth;
    gl::Framebuffer imageFbo;
    gl::Texture imageColor;
    // Whether the window's own buffers can take the frame (no multisampling, a depth buffer of their own),
    // whether that was asked for, and whether the current targets are the window's.
    bool windowCanHold = false;
    bool wantWindow = false;
    bool intoWindow = false;
    // The 3D scene's share of the image's size, asked for and in force, and its size in pixels. Below full
    // scale it draws into a smaller image of its own, stretched over the game image at the end of the frame.
    float wantScale = 1.0f;
    float scale = 1.0f;
    glm::ivec2 sceneSize{0};
    gl::Framebuffer smallFbo;
    gl::Texture smallColor;
    gl::Renderbuffer smallDepth;
    // Whether the scaled scene is still to be stretched over the image: it waits for the world-space UI,
    // which is depth-tested against the scene's own depth.
    bool stretchPending = false;

    std::vector<InstanceData> instances;
    std::vector<std::size_t> order;
    std::vector<WorldBounds> bounds;
    std::vector<Pick> picks;
    std::vector<Batch> opaque;
    std::vector<Batch> casters;
    std::vector<Batch> blended;
    // Mesh identity of each shared round shape, and its detail levels.
    std::unordered_map<std::uint64_t, MeshKind> roundShapes;
    std::array<std::array<std::shared_ptr<const MeshData>, kMeshDetailLevels>, kMeshKindCount> details;
    std::vector<ParticleInstance> particleData;
    std::vector<LineVertex> lineData;
    std::uint64_t frames = 0;
    // Opaque triangles queued since the last hand-over to the rasteriser's threads (see kFlushTriangles).
    long unflushedTriangles = 0;

    // Set-up, one resource each, in the order the constructor makes them.
    void CreateFixedPrograms();
    void CreateDetailLevels();
    void CreateInstanceBuffer();
    void CreateParticleBuffers();
    void CreateLineBuffers();
    void ChooseQuality();
    void CreateMeshProgram();
    void CreateShadowMap();
    void ProbeWindowTarget();
    void FirstFrame(Renderer& renderer);

    void CreateTargets(glm::ivec2 newSize);
    void DestroyTargets();
    void CreateSmallTarget();
    bool Scaled() const { return sceneSize != size; }
    // The framebuffer the 3D scene draws into, and the one a multisampled scene is resolved into.
    GLuint SceneTarget() const {
        if (sceneFbo) return sceneFbo.Id();
        return Scaled() ? smallFbo.Id() : Target();
    }
    GLuint ResolveTarget() const { return Scaled() ? smallFbo.Id() : Target(); }
    void Upscale();
    // Stretches a scaled scene over the image if that is still to be done.
    void FinishScaled();
    // Whether the next targets are to be the window's.
    bool WindowTakesFrame() const { return wantWindow && windowCanHold; }
    std::function<void()> beforeWindow;  // see SetBeforeWindowDraw
    void BeforeWindow() const {
        if (beforeWindow) beforeWindow();
    }
    // The framebuffer the finished image ends up in.
    GLuint Target() const { return intoWindow ? 0 : imageFbo.Id(); }
    const GpuMesh& Upload(const std::shared_ptr<const MeshData>& mesh);
    const std::shared_ptr<const MeshData>& Detail(const std::shared_ptr<const MeshData>& mesh,
                                                  const glm::vec3& axes, float perUnit) const;

    // The passes of a frame, in the order Render runs them.
    void BeginFrame(glm::ivec2 imageSize);
    FrameView ViewOf(const DrawList& list, glm::ivec2 imageSize);
    void CollectBatches(const DrawList& list, const FrameView& frame);
    void CollectOpaque(const DrawList& list, const FrameView& frame);
    void CollectCasters(const DrawList& list, const FrameView& frame);
    void CollectBlended(const DrawList& list, const FrameView& frame);
    void PickInView(const DrawList& list, const FrameView& frame, bool blendedItems);
    void AddRun(std::vector<Batch>& runs, const Pick& pick, const std::vector<DrawItem>& items);
    Pick OnScreen(const DrawList& list, const FrameView& frame, std::size_t i) const;
    void UploadInstances();
    void ShadowPass(const FrameView& frame);
    void MainPass(const DrawList& list, const FrameView& frame);
    void SetMeshUniforms(gl::ShaderProgram& program, const DrawList& list, const FrameView& frame);
    void SkyPass(const DrawList& list, const FrameView& frame);
    void BlendedPass();
    void FinishFrame();
    // Shadow casters have back faces culled for closed meshes and drawn for open ones. Opaque runs on a
    // software rasteriser are handed to its threads as they are queued, a few together, so they fill pixels
    // while the next runs' vertices are worked out, instead of waiting for the whole pass.
    enum class Pass { Shadow, Opaque, Blended };
    void DrawBatches(const std::vector<Batch>& batches, Pass pass);
    ShadowView ShadowMatrix(const DrawList& list) const;
    // Grows the map texture to hold the view's window if it does not, and sets the light's projection that
    // places the window in its first texels.
    void FitShadowMap(ShadowView& shadow);
    void SizeShadowMap(glm::ivec2 extent);  // (re)allocates the map texture at that size
    void DrawParticles(const DrawList& list, const glm::mat4& view);
    void DrawLines(const DrawList& list, const glm::mat4& viewProj);
    void ReleaseUnusedMeshes();
};

Renderer::Renderer(const RendererConfig& config) : _impl(std::make_unique<Impl>()) {
    Impl& r = *_impl;
    r.config = config;
    if (!gl::ContextRunsShaders()) throw std::runtime_error("the renderer needs OpenGL 3.3");
    r.CreateFixedPrograms();
    r.CreateDetailLevels();
    r.CreateInstanceBuffer();
    r.CreateParticleBuffers();
    r.CreateLineBuffers();
    r.ChooseQuality();
    r.CreateMeshProgram();
    r.CreateShadowMap();
    r.ProbeWindowTarget();
    r.FirstFrame(*this);
}

void Renderer::Impl::CreateFixedPrograms() {
    namespace s = shader_sources;
    shadowShader = std::make_unique<gl::ShaderProgram>("shadow", s::kShadowVertex, s::kShadowFragment);
    skyShader = std::make_unique<gl::ShaderProgram>("sky", s::kSkyVertex, s::kSkyFragment);
    particleShader =
        std::make_unique<gl::ShaderProgram>("particle", s::kParticleVertex, s::kParticleFragment);
    lineShader = std::make_unique<gl::ShaderProgram>("line", s::kLineVertex, s::kLineFragment);
    upscaleShader = std::make_unique<gl::ShaderProgram>("upscale", s::kUpscaleVertex, s::kUpscaleFragment);
}

void Renderer::Impl::CreateDetailLevels() {
    for (int k = 0; k < kMeshKindCount; ++k) {
        const auto kind = static_cast<MeshKind>(k);
        for (int level = 0; level < kMeshDetailLevels; ++level)
            details[static_cast<std::size_t>(k)][static_cast<std::size_t>(level)] =
                MeshData::BuiltInDetail(kind, level);
        if (MeshData::IsRound(kind)) roundShapes.emplace(MeshData::BuiltIn(kind)->Id(), kind);
    }
}

// The per-instance records of every mesh pass, and the sky's vertex array, which has no attributes.
void Renderer::Impl::CreateInstanceBuffer() {
    instanceBuffer = gl::Buffer::Create();
    emptyVao = gl::VertexArray::Create();
}

void Renderer::Impl::CreateParticleBuffers() {
    particleVao = gl::VertexArray::Create();
    glBindVertexArray(particleVao.Id());
    const float corners[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    particleCorners = gl::Buffer::Create();
    glBindBuffer(GL_ARRAY_BUFFER, particleCorners.Id());
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    particleBuffer = gl::Buffer::Create();
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer.Id());
    const auto pstride = static_cast<GLsizei>(sizeof(ParticleInstance));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, pstride, reinterpret_cast<const void*>(0));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, pstride,
                          reinterpret_cast<const void*>(offsetof(ParticleInstance, color)));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, pstride,
                          reinterpret_cast<const void*>(offsetof(ParticleInstance, rotation)));
    glVertexAttribDivisor(3, 1);
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, pstride,
                          reinterpret_cast<const void*>(offsetof(ParticleInstance, stretch)));
    glVertexAttribDivisor(4, 1);
}

void Renderer::Impl::CreateLineBuffers() {
    lineVao = gl::VertexArray::Create();
    glBindVertexArray(lineVao.Id());
    lineBuffer = gl::Buffer::Create();
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer.Id());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<const void*>(offsetof(LineVertex, color)));
    glBindVertexArray(0);
}

// A software rasteriser pays for every sample and texel; it gets the cheaper defaults.
void Renderer::Impl::ChooseQuality() {
    const std::string rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    software = rendererName.find("llvmpipe") != std::string::npos ||
               rendererName.find("softpipe") != std::string::npos ||
               rendererName.find("SwiftShader") != std::string::npos;
#if defined(__GLIBC__)
    // A software rasteriser allocates and frees its vertex and bin memory on every draw; by default the C
    // library hands that back to the kernel each time and then takes page faults to get it again, which cost
    // about a tenth of a frame. Keeping it in the heap is free.
    if (software) {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
    }
#endif
    if (config.msaaSamples < 0) config.msaaSamples = software ? 0 : 4;
    if (config.shadowMapSize <= 0) config.shadowMapSize = software ? 1024 : 2048;
    if (config.shadowSamples <= 0) config.shadowSamples = software ? 1 : 4;
    config.shadowSamples = config.shadowSamples >= 4 ? 4 : 1;
}

void Renderer::Impl::CreateMeshProgram() {
    const auto program = [](const char* name, int samples) {
        const std::string define = "#define SHADOW_SAMPLES " + std::to_string(samples) + "\n";
        const std::string vertex = define + shader_sources::kMeshVertex;
        const std::string fragment = define + shader_sources::kMeshFragment;
        return std::make_unique<gl::ShaderProgram>(name, vertex.c_str(), fragment.c_str());
    };
    meshShader = program("mesh", config.shadowSamples);
    unshadowedShader = program("mesh without shadows", 0);
}

void Renderer::Impl::CreateShadowMap() {
    mapSize = std::max(config.shadowMapSize, 16);
    shadowMap = gl::Texture::Create();
    glBindTexture(GL_TEXTURE_2D, shadowMap.Id());
    // Float depth and clamping to the edge: a software sampler then compares stored floats as they are,
    // where a 24-bit map is unpacked texel by texel and a border is a test per tap (together 4 % of the
    // 1,000-primitive scene's instructions). No lookup that shows falls outside the map: it holds the light's
    // view of the shadowed slice of the view, and past the slice the shadow has faded out.
    // The texture starts small and grows to the windows the views need (FitShadowMap).
    SizeShadowMap(glm::ivec2(std::min(mapSize, kShadowMapStep)));
    gl::SetClampedSampling(GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    shadowFbo = gl::Framebuffer::Create();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo.Id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap.Id(), 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the shadow map framebuffer is incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// How many samples the scene gets, and whether the window can take the frame itself: it can when it has a
// depth buffer; a multisampled frame needs buffers of its own.
void Renderer::Impl::ProbeWindowTarget() {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = config.msaaSamples > 1 ? std::min(config.msaaSamples, static_cast<int>(maxSamples)) : 0;
    GLint depthKind = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &depthKind);
    GLint depthBits = 0;
    if (depthKind != GL_NONE)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                              &depthBits);
    while (glGetError() != GL_NO_ERROR) {
    }
    windowCanHold = samples <= 1 && depthBits >= 16;
}

// The driver's first compile sets up what it keeps until exit (caches, its compiler's own state), after it
// has been unloaded: that is not leak-checked. An empty frame compiles only what any frame needs.
void Renderer::Impl::FirstFrame(Renderer& renderer) {
    [[maybe_unused]] const DriverAllocations driver;
    renderer.Render(DrawList{}, {4, 4});
    glFinish();
}

// Not in the constructor: a window shows its first frame sooner when the driver's compiling waits for it. The
// driver's own set-up for these shaders (caches it keeps until exit) is not leak-checked.
void Renderer::WarmUp() {
    Impl& r = *_impl;
    [[maybe_unused]] const DriverAllocations driver;
    const bool wantWindow = r.wantWindow;
    const float wantScale = r.wantScale;
    r.wantWindow = false;
    DrawList warmUp;
    warmUp.Submit(MeshKind::Box, Material{}, glm::mat4(1.0f));
    // And one no shadow reaches, so the mesh program without lookups is compiled here as well.
    Material unshadowed;
    unshadowed.receiveShadows = false;
    warmUp.Submit(MeshKind::Box, unshadowed, glm::mat4(1.0f));
    const ParticleQuad quad;
    warmUp.SubmitParticles({&quad, 1}, ParticleBlend::Alpha);
    warmUp.Line(glm::vec3(0.0f), glm::vec3(1.0f), glm::vec4(1.0f));
    SetSceneScale(1.0f);
    Render(warmUp, {4, 4});
    // Once more scaled, so the first frame drawn at a lower scale in play compiles nothing.
    SetSceneScale(0.5f);
    Render(warmUp, {4, 4});
    BindGameImage();
    glFinish();
    r.wantWindow = wantWindow;
    r.wantScale = wantScale;
}

Renderer::~Renderer() = default;

void Renderer::Impl::DestroyTargets() {
    sceneFbo.Reset();
    imageFbo.Reset();
    sceneColor.Reset();
    sceneDepth.Reset();
    imageColor.Reset();
    smallFbo.Reset();
    smallColor.Reset();
    smallDepth.Reset();
    size = glm::ivec2(0);
    sceneSize = glm::ivec2(0);
    intoWindow = false;
}

void Renderer::Impl::CreateTargets(glm::ivec2 newSize) {
    DestroyTargets();
    size = newSize;
    scale = wantScale;
    sceneSize = size;
    if (scale < 1.0f) sceneSize = glm::max(glm::ivec2(glm::round(glm::vec2(size) * scale)), glm::ivec2(1));
    if (Scaled()) CreateSmallTarget();
    if (WindowTakesFrame()) {
        intoWindow = true;
        return;
    }
    imageColor = gl::Texture::Create();
    glBindTexture(GL_TEXTURE_2D, imageColor.Id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl::SetClampedSampling(GL_LINEAR);
    imageFbo = gl::Framebuffer::Create();
    glBindFramebuffer(GL_FRAMEBUFFER, imageFbo.Id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, imageColor.Id(), 0);
    // A scaled scene has its depth in its own small image; only what is drawn over the stretched scene
    // lands here, and that needs no depth.
    if (!Scaled()) {
        // The scene needs depth; with multisampling it draws into its own buffers and is resolved into the
        // image.
        sceneDepth = gl::Renderbuffer::Create();
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth.Id());
        if (samples > 1) {
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
            sceneColor = gl::Renderbuffer::Create();
            glBindRenderbuffer(GL_RENDERBUFFER, sceneColor.Id());
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
            sceneFbo = gl::Framebuffer::Create();
            glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo.Id());
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor.Id());
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth.Id());
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the scene framebuffer is incomplete");
}

// The scaled scene's image, sampled by the stretch, with its depth; multisampled, it is drawn into buffers of
// its own at the same size and resolved into it.
void Renderer::Impl::CreateSmallTarget() {
    smallColor = gl::Texture::Create();
    glBindTexture(GL_TEXTURE_2D, smallColor.Id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sceneSize.x, sceneSize.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl::SetClampedSampling(GL_LINEAR);
    smallFbo = gl::Framebuffer::Create();
    glBindFramebuffer(GL_FRAMEBUFFER, smallFbo.Id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, smallColor.Id(), 0);
    if (samples > 1) {
        sceneColor = gl::Renderbuffer::Create();
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColor.Id());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, sceneSize.x, sceneSize.y);
        sceneDepth = gl::Renderbuffer::Create();
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth.Id());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, sceneSize.x,
                                         sceneSize.y);
        sceneFbo = gl::Framebuffer::Create();
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo.Id());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor.Id());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth.Id());
    } else {
        smallDepth = gl::Renderbuffer::Create();
        glBindRenderbuffer(GL_RENDERBUFFER, smallDepth.Id());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, sceneSize.x, sceneSize.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, smallDepth.Id());
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the scaled scene's framebuffer is incomplete");
}

const GpuMesh& Renderer::Impl::Upload(const std::shared_ptr<const MeshData>& mesh) {
    auto it = meshes.find(mesh->Id());
    if (it != meshes.end()) return it->second;
    GpuMesh gpu;
    gpu.source = mesh;
    std::vector<float> vertices;
    vertices.reserve(mesh->Positions().size() * 6);
    for (std::size_t i = 0; i < mesh->Positions().size(); ++i) {
        const glm::vec3& p = mesh->Positions()[i];
        const glm::vec3& n = mesh->Normals()[i];
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    gpu.vao = gl::VertexArray::Create();
    glBindVertexArray(gpu.vao.Id());
    gpu.vbo = gl::Buffer::Create();
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo.Id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    gpu.ebo = gl::Buffer::Create();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo.Id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->Indices().size() * sizeof(std::uint32_t)),
                 mesh->Indices().data(), GL_STATIC_DRAW);
    gpu.indexCount = static_cast<GLsizei>(mesh->Indices().size());
    gpu.closed = mesh->Closed();
    for (GLuint a = 2; a <= 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return meshes.emplace(mesh->Id(), std::move(gpu)).first->second;
}

// The coarsest level whose outline stays within kDetailTolerance of the true shape's. `axes`: how much the
// shape is stretched along each of its axes; `perUnit`: pixels (or shadow-map texels) per world unit at it.
// A limb or a post is judged by how thick it is, not by how long.
const std::shared_ptr<const MeshData>& Renderer::Impl::Detail(const std::shared_ptr<const MeshData>& mesh,
                                                              const glm::vec3& axes, float perUnit) const {
    const auto it = roundShapes.find(mesh->Id());
    if (it == roundShapes.end()) return mesh;
    int level = kMeshDetailLevels - 1;
    while (level > 0 && MeshData::DetailError(it->second, level, axes) * perUnit >= kDetailTolerance)
        --level;
    return details[static_cast<std::size_t>(it->second)][static_cast<std::size_t>(level)];
}

void Renderer::Impl::DrawBatches(const std::vector<Batch>& batches, Pass pass) {
    const gl::ShaderProgram* current = nullptr;
    for (const Batch& b : batches) {
        if (pass == Pass::Shadow) {
            if (b.mesh->closed)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
        } else if (const gl::ShaderProgram* wanted = b.shadowed ? meshShader.get() : unshadowedShader.get();
                   wanted != current) {
            wanted->Use();
            current = wanted;
        }
        glBindVertexArray(b.mesh->vao.Id());
        PointInstanceAttributes(instanceBuffer.Id(), b.first);
        glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr, b.count);
        ++stats.drawCalls;
        stats.triangles += static_cast<long>(b.mesh->indexCount / 3) * b.count;
        if (pass == Pass::Opaque && software) {
            unflushedTriangles += static_cast<long>(b.mesh->indexCount / 3) * b.count;
            if (unflushedTriangles >= kFlushTriangles) {
                glFlush();
                unflushedTriangles = 0;
            }
        }
    }
}

ShadowView Renderer::Impl::ShadowMatrix(const DrawList& list) const {
    const CameraMath& cam = list.camera;
    const float n = cam.nearPlane;
    const float f = std::max(std::min(cam.farPlane, list.light.shadowDistance), n + 0.01f);
    // A sphere around the shadowed slice of the view, sized by the lens alone, so turning the camera never
    // changes the map's scale; its centre is snapped to whole texels so moving it never makes edges crawl.
    const float tanHalf = std::tan(glm::radians(cam.ShownFieldOfView()) * 0.5f);
    const float diag = std::sqrt(1.0f + cam.Aspect() * cam.Aspect()) * tanHalf;
    const float rn = n * diag;
    const float rf = f * diag;
    const float c = std::clamp((f * f + rf * rf - n * n - rn * rn) / (2.0f * (f - n)), n, f);
    const float radius = std::ceil(std::sqrt((f - c) * (f - c) + rf * rf));
    const glm::vec3 centre = cam.position + cam.Forward() * c;

    const glm::vec3 dir = glm::normalize(list.light.direction);
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::mat4 lightView = glm::lookAtLH(glm::vec3(0.0f), dir, up);
    glm::vec3 lc = glm::vec3(lightView * glm::vec4(centre, 1.0f));
    ShadowView out;
    out.texelWorld = 2.0f * radius / static_cast<float>(mapSize);
    lc.x = std::floor(lc.x / out.texelWorld) * out.texelWorld;
    lc.y = std::floor(lc.y / out.texelWorld) * out.texelWorld;
    // Casters behind the slice (toward the sun) still throw shadows into it.
    const float behind = radius + 60.0f;
    const float left = lc.x - radius;
    const float bottom = lc.y - radius;

    // The sphere is square but a view slice is a narrow wedge: only the texels under the slice, seen from the
    // light, can be sampled by a surface in view (a caster between the sun and a receiver lands on the
    // receiver's texel). Drawing just those leaves the map's placement, and so the look, as it is.
    // The margin covers the lookups' normal offset and filter taps.
    const glm::vec3 forward = cam.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 right = cam.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 upward = cam.rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    glm::vec2 lo(std::numeric_limits<float>::max());
    glm::vec2 hi(std::numeric_limits<float>::lowest());
    for (const float d : {n, f}) {
        const float h = d * tanHalf;
        const float w = h * cam.Aspect();
        for (const float sx : {-1.0f, 1.0f}) {
            for (const float sy : {-1.0f, 1.0f}) {
                const glm::vec3 corner = cam.position + forward * d + right * (sx * w) + upward * (sy * h);
                const glm::vec2 p = glm::vec2(lightView * glm::vec4(corner, 1.0f));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        }
    }
    const glm::vec2 origin(left, bottom);
    const glm::ivec2 first =
        glm::clamp(glm::ivec2(glm::floor((lo - origin) / out.texelWorld)) - 4, 0, mapSize);
    const glm::ivec2 last = glm::clamp(glm::ivec2(glm::ceil((hi - origin) / out.texelWorld)) + 4, 0, mapSize);
    out.window = glm::max(last - first, glm::ivec2(0));
    out.lightView = lightView;
    out.windowCorner = origin + glm::vec2(first) * out.texelWorld;
    out.depthRange = glm::vec2(lc.z - behind, lc.z + radius);
    out.windowMatrix = out.Projection(out.window);
    return out;
}

void Renderer::Impl::SizeShadowMap(glm::ivec2 extent) {
    mapExtent = extent;
    glBindTexture(GL_TEXTURE_2D, shadowMap.Id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, extent.x, extent.y, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
}

// The texture holds the window alone, not the whole sphere: a software GL clears every texel of its target
// each frame, and the window is about half the sphere's square. The window's corner lies on the sphere's
// texel grid, so the map's texels sit where they would in a map of the whole sphere and the shadows look the
// same; the texture only grows, so a view that turns back and forth does not reallocate it.
void Renderer::Impl::FitShadowMap(ShadowView& shadow) {
    const glm::ivec2 need = shadow.window;
    if (need.x > mapExtent.x || need.y > mapExtent.y) {
        const auto grown = [this](int have, int want) {
            if (want <= have) return have;
            return std::min(mapSize, (want + kShadowMapStep - 1) / kShadowMapStep * kShadowMapStep);
        };
        SizeShadowMap(glm::ivec2(grown(mapExtent.x, need.x), grown(mapExtent.y, need.y)));
    }
    shadow.matrix = shadow.Projection(mapExtent);
}

void Renderer::Impl::DrawParticles(const DrawList& list, const glm::mat4& view) {
    if (list.Particles().empty()) return;
    particleShader->Use();
    particleShader->Set("uView", view);
    particleShader->Set("uProj", list.camera.Projection());
    const RenderEnvironment& env = list.environment;
    particleShader->Set("uFogColor", env.fogColor);
    particleShader->Set("uFogRange", glm::vec2(env.fogStart, env.fogEnd));
    particleShader->Set("uFogOn", env.fog ? 1.0f : 0.0f);
    glBindVertexArray(particleVao.Id());
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    for (const ParticleBatch& batch : list.Particles()) {
        particleData.clear();
        order.clear();
        for (std::size_t i = 0; i < batch.quads.size(); ++i)
            order.push_back(i);
        if (batch.blend == ParticleBlend::Alpha) {
            std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                return (view * glm::vec4(batch.quads[a].position, 1.0f)).z >
                       (view * glm::vec4(batch.quads[b].position, 1.0f)).z;
            });
        }
        for (std::size_t i : order) {
            const ParticleQuad& q = batch.quads[i];
            particleData.push_back({{q.position.x, q.position.y, q.position.z, q.size},
                                    {q.color.r, q.color.g, q.color.b, q.color.a},
                                    glm::radians(q.rotation),
                                    {q.stretch.x, q.stretch.y, q.stretch.z}});
        }
        glBindBuffer(GL_ARRAY_BUFFER, particleBuffer.Id());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData.size() * sizeof(ParticleInstance)),
                     particleData.data(), GL_STREAM_DRAW);
        if (batch.blend == ParticleBlend::Additive) {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        } else {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        particleShader->Set("uSquare", batch.square ? 1.0f : 0.0f);
        particleShader->Set("uAdditive", batch.blend == ParticleBlend::Additive ? 1.0f : 0.0f);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particleData.size()));
        ++stats.drawCalls;
        stats.particles += static_cast<int>(particleData.size());
    }
    glDepthMask(GL_TRUE);
}

void Renderer::Impl::DrawLines(const DrawList& list, const glm::mat4& viewProj) {
    if (list.Lines().empty()) return;
    lineData.clear();
    for (const DebugLine& l : list.Lines()) {
        lineData.push_back({{l.from.x, l.from.y, l.from.z}, {l.color.r, l.color.g, l.color.b, l.color.a}});
        lineData.push_back({{l.to.x, l.to.y, l.to.z}, {l.color.r, l.color.g, l.color.b, l.color.a}});
    }
    lineShader->Use();
    lineShader->Set("uViewProj", viewProj);
    glBindVertexArray(lineVao.Id());
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer.Id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineData.size() * sizeof(LineVertex)),
                 lineData.data(), GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lineData.size()));
    ++stats.drawCalls;
}

void Renderer::Render(const DrawList& list, glm::ivec2 size) {
    Impl& r = *_impl;
    r.BeginFrame(glm::max(size, glm::ivec2(1)));
    const FrameView frame = r.ViewOf(list, r.sceneSize);
    r.CollectBatches(list, frame);
    r.UploadInstances();
    r.ShadowPass(frame);
    r.MainPass(list, frame);
    r.SkyPass(list, frame);
    r.BlendedPass();
    r.DrawParticles(list, frame.view);
    r.DrawLines(list, frame.viewProj);
    r.FinishFrame();
}

void Renderer::Impl::BeginFrame(glm::ivec2 imageSize) {
    stats = RenderStats{};
    // Meshes made at run time (a level's own shapes) die with their level; their GPU copies follow now and
    // then.
    if (++frames % 600 == 0) ReleaseUnusedMeshes();
    if (imageSize != size || intoWindow != WindowTakesFrame() || wantScale != scale) CreateTargets(imageSize);
}

FrameView Renderer::Impl::ViewOf(const DrawList& list, glm::ivec2 imageSize) {
    const CameraMath& cam = list.camera;
    const glm::mat4 viewProj = cam.ViewProjection();
    const bool shadows = list.light.shadows && list.light.shadowStrength > 0.0f;
    ShadowView shadow = shadows ? ShadowMatrix(list) : ShadowView{};
    if (shadows) FitShadowMap(shadow);
    const float pixelsPerUnit =
        static_cast<float>(imageSize.y) * 0.5f / std::tan(glm::radians(cam.ShownFieldOfView()) * 0.5f);
    return FrameView{imageSize,
                     cam.View(),
                     viewProj,
                     Frustum(viewProj),
                     shadows,
                     shadow,
                     Frustum(shadow.windowMatrix),
                     pixelsPerUnit,
                     kLargeOnScreen * static_cast<float>(imageSize.y),
                     shadows ? ShadowReach(list.light) : 0.0f};
}

// Instance buffer layout: opaque camera instances, then shadow casters, then blended instances, each run
// grouped by mesh so a run is one instanced draw.
void Renderer::Impl::CollectBatches(const DrawList& list, const FrameView& frame) {
    instances.clear();
    opaque.clear();
    casters.clear();
    blended.clear();
    const auto& items = list.Items();
    bounds.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        bounds[i] = BoundsOf(items[i]);
    CollectOpaque(list, frame);
    if (frame.shadows) CollectCasters(list, frame);
    CollectBlended(list, frame);
}

void Renderer::Impl::AddRun(std::vector<Batch>& runs, const Pick& pick, const std::vector<DrawItem>& items) {
    const GpuMesh& gpu = Upload(*pick.mesh);
    if (runs.empty() || runs.back().mesh != &gpu || runs.back().shadowed != pick.shadowed ||
        runs.back().first + static_cast<std::size_t>(runs.back().count) != instances.size()) {
        runs.push_back(Batch{&gpu, instances.size(), 0, pick.shadowed});
    }
    ++runs.back().count;
    if (&runs != &casters && !pick.shadowed) ++stats.unshadowed;
    instances.emplace_back();
    FillInstance(instances.back(), items[pick.item]);
}

// Round shapes seen small or thin are drawn with fewer sides: most of a level's triangles are distant riders
// and props a few pixels across, and a software rasteriser pays for every triangle however small.
Pick Renderer::Impl::OnScreen(const DrawList& list, const FrameView& frame, std::size_t i) const {
    const float depth = (frame.view * glm::vec4(bounds[i].centre, 1.0f)).z;
    const float perUnit = frame.pixelsPerUnit / std::max(depth, list.camera.nearPlane);
    const Material& material = list.Items()[i].material;
    const bool shadowed =
        material.receiveShadows && !material.unlit && depth - bounds[i].radius < frame.shadowReach;
    return Pick{i,
                &Detail(list.Items()[i].mesh, bounds[i].axes, perUnit),
                depth,
                depth + bounds[i].radius,
                bounds[i].radius * perUnit > frame.largePixels,
                shadowed};
}

// The opaque or the blended items the camera sees, into picks; the others are counted as culled.
void Renderer::Impl::PickInView(const DrawList& list, const FrameView& frame, bool blendedItems) {
    const auto& items = list.Items();
    picks.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].material.Blended() != blendedItems) continue;
        if (!frame.cameraFrustum.Sees(bounds[i].centre, bounds[i].radius)) {
            ++stats.culled;
            continue;
        }
        picks.push_back(OnScreen(list, frame, i));
    }
}

void Renderer::Impl::CollectOpaque(const DrawList& list, const FrameView& frame) {
    PickInView(list, frame, false);
    // Near to far, so hidden pixels fail the depth test before they are shaded: the small shapes grouped by
    // program and mesh (one draw each), each group near to far, those no shadow reaches (mostly far) after
    // the others; then the few large ones, which cover most of the image and most of whose pixels the small
    // ones hide, near to far whatever their mesh.
    std::sort(picks.begin(), picks.end(), [](const Pick& a, const Pick& b) {
        if (a.large != b.large) return b.large;
        if (!a.large && a.shadowed != b.shadowed) return a.shadowed;
        if (!a.large && (*a.mesh)->Id() != (*b.mesh)->Id()) return (*a.mesh)->Id() < (*b.mesh)->Id();
        if (a.farDepth != b.farDepth) return a.farDepth < b.farDepth;
        return a.item < b.item;
    });
    for (const Pick& pick : picks)
        AddRun(opaque, pick, list.Items());
    stats.instances = static_cast<int>(picks.size());
}

void Renderer::Impl::CollectCasters(const DrawList& list, const FrameView& frame) {
    const auto& items = list.Items();
    picks.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].castShadows || items[i].material.Blended() || items[i].material.unlit) continue;
        if (!frame.lightFrustum.Sees(bounds[i].centre, bounds[i].radius)) continue;
        // In the map a shape's size is counted in texels.
        picks.push_back(
            Pick{i, &Detail(items[i].mesh, bounds[i].axes, 1.0f / frame.shadow.texelWorld), 0.0f});
    }
    std::stable_sort(picks.begin(), picks.end(),
                     [](const Pick& a, const Pick& b) { return (*a.mesh)->Id() < (*b.mesh)->Id(); });
    for (const Pick& pick : picks)
        AddRun(casters, pick, items);
    stats.shadowCasters = static_cast<int>(picks.size());
}

void Renderer::Impl::CollectBlended(const DrawList& list, const FrameView& frame) {
    PickInView(list, frame, true);
    std::stable_sort(picks.begin(), picks.end(),
                     [](const Pick& a, const Pick& b) { return a.depth > b.depth; });
    for (const Pick& pick : picks)
        AddRun(blended, pick, list.Items());
    stats.instances += static_cast<int>(picks.size());
}

void Renderer::Impl::UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.Id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)),
                 instances.empty() ? nullptr : instances.data(), GL_STREAM_DRAW);
}

void Renderer::Impl::ShadowPass(const FrameView& frame) {
    // Every pass starts from this state.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Without shadows the map is never sampled (the lookups are weighted out), so it is left alone.
    if (!frame.shadows) return;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo.Id());
    glViewport(0, 0, mapExtent.x, mapExtent.y);
    // The whole map is cleared: a GPU clears whole surfaces for nothing, and a software GL fills its tiles
    // with the clear value as it starts them, where a clear of part of the map is drawn as a square.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, frame.shadow.window.x, frame.shadow.window.y);
    if (!casters.empty()) {
        shadowShader->Use();
        shadowShader->Set("uLightViewProj", frame.shadow.matrix);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        // What the map keeps is the surface nearest the light. Of a closed shape that is always a front
        // face, so its back faces are skipped before they are rasterised; an open one shows both sides.
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        DrawBatches(casters, Pass::Shadow);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glDisable(GL_SCISSOR_TEST);
}

// Both mesh programs take the same uniforms; the one without shadows ignores the shadow's.
void Renderer::Impl::SetMeshUniforms(gl::ShaderProgram& program, const DrawList& list,
                                     const FrameView& frame) {
    const RenderEnvironment& env = list.environment;
    const DirectionalLight& light = list.light;
    program.Use();
    program.Set("uViewProj", frame.viewProj);
    program.Set("uLightDir", glm::normalize(light.direction));
    program.Set("uLightColor", light.color * light.intensity);
    program.Set("uAmbientSky", env.ambientSky);
    program.Set("uAmbientGround", env.ambientGround);
    program.Set("uFogColor", env.fogColor);
    // Fog and the shadow's fade are linear in view depth between two distances, as a scale and an offset.
    const float fogScale = env.fog ? 1.0f / std::max(env.fogEnd - env.fogStart, 0.001f) : 0.0f;
    program.Set("uFog", glm::vec2(fogScale, -env.fogStart * fogScale));
    const float shadowDistance = ShadowFadeEnd(light);
    program.Set("uShadowFade", glm::vec2(1.0f / (0.2f * shadowDistance), -4.0f));
    program.Set("uShadowMatrix", frame.shadow.matrix);
    program.Set("uShadowParams", glm::vec3(frame.shadows ? 1.0f : 0.0f, frame.shadow.texelWorld,
                                           std::clamp(light.shadowStrength, 0.0f, 1.0f)));
    program.Set("uShadowMap", 0);
    program.Set("uTexel", 1.0f / glm::vec2(mapExtent));
}

// The shadow pass drew off screen, so the last frame may still be shown before this one draws.
void Renderer::Impl::MainPass(const DrawList& list, const FrameView& frame) {
    // A scaled scene draws off screen too, until it is stretched over the image.
    if (!Scaled()) BeforeWindow();
    glBindFramebuffer(GL_FRAMEBUFFER, SceneTarget());
    glViewport(0, 0, frame.size.x, frame.size.y);
    const RenderEnvironment& env = list.environment;
    gl::ClearDepth(1.0f);
    glClearColor(env.skyBottom.r, env.skyBottom.g, env.skyBottom.b, 1.0f);
    glClear(GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT);

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowMap.Id());
    SetMeshUniforms(*unshadowedShader, list, frame);
    SetMeshUniforms(*meshShader, list, frame);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    unflushedTriangles = 0;
    DrawBatches(opaque, Pass::Opaque);
}

// The sky goes after the opaque surfaces, on the far plane, so only the pixels they leave open shade it, and
// only in the rows where it is more than the horizon colour of the clear.
void Renderer::Impl::SkyPass(const DrawList& list, const FrameView& frame) {
    glDepthMask(GL_FALSE);
    const glm::mat4 inverseViewProj = glm::inverse(frame.viewProj);
    const glm::ivec2 skyRows = SkyRows(inverseViewProj, list.camera.position, frame.size);
    if (skyRows.y <= skyRows.x) return;
    const RenderEnvironment& env = list.environment;
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, skyRows.x, frame.size.x, skyRows.y - skyRows.x);
    skyShader->Use();
    skyShader->Set("uInvViewProj", inverseViewProj);
    skyShader->Set("uCameraPos", list.camera.position);
    skyShader->Set("uSkyTop", env.skyTop);
    skyShader->Set("uSkyBottom", env.skyBottom);
    skyShader->Set("uSkyBand", glm::vec2(kSkyGradientStart, kSkyGradientEnd));
    glBindVertexArray(emptyVao.Id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_CULL_FACE);
}

// Blended runs must keep their back-to-front order, so each run is drawn as it comes.
void Renderer::Impl::BlendedPass() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawBatches(blended, Pass::Blended);
    glDepthMask(GL_TRUE);
}

// Resolves a multisampled scene into the image and leaves the image bound, as Render promises.
void Renderer::Impl::FinishFrame() {
    if (sceneFbo && !Scaled()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo.Id());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, ResolveTarget());
        glBlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, sceneSize.x, sceneSize.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, Scaled() ? SceneTarget() : Target());
    glViewport(0, 0, Scaled() ? sceneSize.x : size.x, Scaled() ? sceneSize.y : size.y);
    stretchPending = Scaled();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
}

void Renderer::Impl::FinishScaled() {
    if (!stretchPending) return;
    stretchPending = false;
    if (sceneFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo.Id());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, smallFbo.Id());
        glBlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, sceneSize.x, sceneSize.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    Upscale();
    glBindVertexArray(0);
    glUseProgram(0);
}

// The small scene stretched over the whole image, every pixel of it, so nothing needs clearing first.
void Renderer::Impl::Upscale() {
    BeforeWindow();
    glBindFramebuffer(GL_FRAMEBUFFER, Target());
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    upscaleShader->Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, smallColor.Id());
    upscaleShader->Set("uScene", 0);
    glBindVertexArray(emptyVao.Id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

void Renderer::BindGameImage() {
    _impl->FinishScaled();
    _impl->BeforeWindow();
    glBindFramebuffer(GL_FRAMEBUFFER, _impl->Target());
    glViewport(0, 0, _impl->size.x, _impl->size.y);
}

void Renderer::SetBeforeWindowDraw(std::function<void()> hook) {
    _impl->beforeWindow = std::move(hook);
}

void Renderer::DrawIntoWindow(bool on) {
    _impl->wantWindow = on;
}

bool Renderer::DrawsIntoWindow() const {
    return _impl->intoWindow;
}

void Renderer::SetSceneScale(float scale) {
    _impl->wantScale = std::clamp(scale, 0.1f, 1.0f);
}

float Renderer::SceneScale() const {
    return _impl->scale;
}

glm::ivec2 Renderer::SceneSize() const {
    return _impl->sceneSize;
}

void Renderer::Present(const PixelRect& viewport, glm::ivec2 drawableSize) {
    Impl& r = *_impl;
    r.FinishScaled();
    r.BeforeWindow();
    // Drawn in place: the image already fills the window.
    if (r.intoWindow) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableSize.x, drawableSize.y);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!r.imageFbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.imageFbo.Id());
    const bool sameSize = viewport.width == r.size.x && viewport.height == r.size.y;
    glBlitFramebuffer(0, 0, r.size.x, r.size.y, viewport.x, viewport.y, viewport.x + viewport.width,
                      viewport.y + viewport.height, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

glm::ivec2 Renderer::ImageSize() const {
    return _impl->size;
}

PixelImage Renderer::ReadImage() const {
    _impl->FinishScaled();
    const Impl& r = *_impl;
    PixelImage image;
    if (!r.imageFbo && !r.intoWindow) return image;
    image.width = r.size.x;
    image.height = r.size.y;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(image.width) * image.height * 4);
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.Target());
    // The window's frame is read before it is shown.
    if (r.intoWindow) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    // GL rows start at the bottom; pictures start at the top.
    image.pixels.resize(raw.size());
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(&image.pixels[static_cast<std::size_t>(y) * row],
                    &raw[static_cast<std::size_t>(image.height - 1 - y) * row], row);
    }
    return image;
}

bool Renderer::SaveScreenshot(const std::string& path) const {
    return ReadImage().WritePng(path);
}

const RenderStats& Renderer::Stats() const {
    return _impl->stats;
}

const RendererConfig& Renderer::Config() const {
    return _impl->config;
}

void Renderer::ReleaseUnusedMeshes() {
    _impl->ReleaseUnusedMeshes();
}

void Renderer::Impl::ReleaseUnusedMeshes() {
    std::erase_if(meshes, [](const auto& entry) { return entry.second.source.expired(); });
}

}  // namespace engine
