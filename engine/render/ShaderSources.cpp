/*
 * Holds the GLSL bodies of the render passes as raw strings, in vertex and fragment pairs where
 * each input of the fragment stage needs an output of the same name and type in the vertex stage.
 * The bodies carry no version line, so it has to come from the text put ahead of them, as do
 * defines such as SHADOW_SAMPLES. The scene passes build on one another: the shadow pair fills a
 * depth map, the mesh pair compares against it, and the sky pair fills what stays at the far
 * plane. Attribute locations and uniform names are a contract with the C++ side, so both must
 * change together.
 */
#include "engine/render/ShaderSources.h"

namespace engine::shader_sources {

// A matrix attribute takes one location per column: iModel fills 2 to 5 and iNormalMatrix 6 to 8,
// which is why iColor sits at 9. iEmissive.w packs two flags as a number: an odd value means
// unlit, and 2 or more means the shape takes no shadow, so 3 is both. An unlit shape gets a zero
// vDirect, which leaves a shadow nothing to darken. The shadow offset runs from half a texel on a
// face turned straight at the light (ndl 1) to one and a half on a face edge-on to it (ndl 0),
// where self-shadowing is worst.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in mat3 iNormalMatrix;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec4 iEmissive;

uniform mat4 uViewProj;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform mat4 uShadowMatrix;
uniform vec3 uShadowParams;  // x: shadows on, y: a map texel in world units, z: strength

// Lighting is worked out per vertex: the shapes are low-poly and flat-faced, so a face's light is the same
// at every pixel of it, and the pixels are left with a shadow lookup, one multiply-add and the fog.
out vec3 vBase;         // the colour under the ambient light, plus emissive
out vec3 vDirect;       // the colour under the direct light
flat out vec2 vFlat;    // x: alpha; y: how much a shadow takes of the direct light. The same all over a shape,
                        // so nothing is interpolated per pixel for them.
out vec4 vShadowCoord;  // xyz: shadow-map coordinates; w: view depth

void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vec3 normal = normalize(iNormalMatrix * aNormal);
    float flags = iEmissive.w;
    float unlit = step(0.5, mod(flags, 2.0));
    float receives = step(flags, 1.5);
    // Hemisphere ambient: the sky's colour from above, the ground's from below.
    vec3 ambient = mix(uAmbientGround, uAmbientSky, normal.y * 0.5 + 0.5);
    float ndl = max(dot(normal, -uLightDir), 0.0);
    vBase = mix(iColor.rgb * ambient, iColor.rgb, unlit) + iEmissive.rgb;
    vDirect = iColor.rgb * uLightColor * (ndl * (1.0 - unlit));
    vFlat = vec2(iColor.a, receives * uShadowParams.x * uShadowParams.z);
    // Push the lookup along the normal by about a texel so lit faces do not shadow themselves. The light's
    // projection is orthographic and the faces are flat, so the map coordinates interpolate exactly.
    vec3 offsetPos = world.xyz + normal * uShadowParams.y * (1.5 - ndl);
    gl_Position = uViewProj * world;
    // View depth is linear across a triangle, so fog and shadow fading can use it per pixel without a sqrt.
    vShadowCoord = vec4((uShadowMatrix * vec4(offsetPos, 1.0)).xyz * 0.5 + 0.5, gl_Position.w);
}
)";

// SHADOW_SAMPLES (4 or 1) is defined ahead of this body by the renderer.
const char* const kMeshFragment = R"(
in vec3 vBase;
in vec3 vDirect;
flat in vec2 vFlat;
in vec4 vShadowCoord;

uniform highp sampler2DShadow uShadowMap;
uniform vec2 uTexel;
uniform vec2 uShadowFade;  // fade = depth * x + y: none up to 80 % of the shadow distance, whole at its end
uniform vec2 uFog;         // fog = depth * x + y; both 0 without fog
uniform vec3 uFogColor;

out vec4 fragColor;

// Written without branches: a software rasteriser runs both sides of a branch its pixels disagree on, so an
// early way out would only add work there, and a GPU loses nothing.
float ShadowVisibility() {
    vec3 uvz = vShadowCoord.xyz;
    float z = uvz.z - 0.0005;
#if SHADOW_SAMPLES >= 4
    // Four bilinear compares half a texel apart: a smooth edge about two texels wide for four lookups.
    vec2 h = 0.5 * uTexel;
    float sum = texture(uShadowMap, vec3(uvz.xy + vec2(-h.x, -h.y), z));
    sum += texture(uShadowMap, vec3(uvz.xy + vec2(h.x, -h.y), z));
    sum += texture(uShadowMap, vec3(uvz.xy + vec2(-h.x, h.y), z));
    sum += texture(uShadowMap, vec3(uvz.xy + vec2(h.x, h.y), z));
    float visibility = sum * 0.25;
#else
    // One bilinear compare: an edge about a texel wide.
    float visibility = texture(uShadowMap, vec3(uvz.xy, z));
#endif
    // Beyond the map's far side is lit too.
    return max(visibility, step(0.9999, uvz.z));
}

void main() {
    float depth = vShadowCoord.w;
    float fade = clamp(depth * uShadowFade.x + uShadowFade.y, 0.0, 1.0);
    float shade = vFlat.y * (1.0 - fade) * (1.0 - ShadowVisibility());
    vec3 color = vBase.rgb + vDirect.rgb * (1.0 - shade);
    float fog = clamp(depth * uFog.x + uFog.y, 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog), vFlat.x);
}
)";

// Position and model matrix sit at the same locations as in kMeshVertex, so one vertex layout can
// feed both. The mesh shader's lookup finds the right texel only if its uShadowMatrix takes world
// positions to the same clip space as uLightViewProj here; the scaling from -1..1 to 0..1 happens
// over there. No bias is added in this pass, because the mesh shaders shift the lookup instead.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 iModel;

uniform mat4 uLightViewProj;

void main() {
    gl_Position = uLightViewProj * (iModel * vec4(aPosition, 1.0));
}
)";

// The body is empty because the rasteriser writes depth by itself from gl_Position. It declares no
// output, so nothing useful would reach a colour attachment.
const char* const kShadowFragment = R"(
void main() {
}
)";

// Draws without vertex attributes: gl_VertexID 0, 1 and 2 give the corners (0,0), (2,0) and (0,2),
// which become (-1,-1), (3,-1) and (-1,3) in clip space. That one triangle covers the screen with
// no diagonal seam. With z equal to w the depth comes out as exactly 1, so over a buffer cleared
// to 1 the depth function has to accept equal values, or no sky appears.
const char* const kSkyVertex = R"(
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;

out vec3 vRay;

void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vec2 ndc = corner * 2.0 - 1.0;
    // The far plane is flat, so the ray to it is linear across the screen: worked out per corner, not per pixel.
    vec4 far = uInvViewProj * vec4(ndc, 1.0, 1.0);
    vRay = far.xyz / far.w - uCameraPos;
    // On the far plane, so the depth test leaves only the pixels no surface covers.
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

// The interpolated ray is not of unit length, so its y is divided by the length here to get the
// sine of its angle: a ray of (3, 4, 0) gives 0.8. Below uSkyBand.x the colour is all uSkyBottom,
// above uSkyBand.y all uSkyTop. The first must stay less than the second, since smoothstep is
// undefined otherwise. With a band of 0 to 0.5, a rise of 0.25 mixes the two evenly.
const char* const kSkyFragment = R"(
in vec3 vRay;

uniform vec3 uSkyTop;
uniform vec3 uSkyBottom;
uniform vec2 uSkyBand;  // the rise of a ray (the sine of its angle) where the gradient starts and ends

out vec4 fragColor;

void main() {
    float up = vRay.y * inversesqrt(dot(vRay, vRay));
    float t = smoothstep(uSkyBand.x, uSkyBand.y, up);
    fragColor = vec4(mix(uSkyBottom, uSkyTop, t), 1.0);
}
)";

// Uses the same three corners as kSkyVertex. The texture coordinate reaches 2 at the far corners,
// where clip space reaches 3, so it is exactly 1 at the screen's edge and the visible part spans 0
// to 1.
const char* const kUpscaleVertex = R"(
out vec2 vUV;

void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One bilinear tap: a sharpening filter's four more taps cost as much as the pixels the scale saves on a
// software rasteriser.
const char* const kUpscaleFragment = R"(
in vec2 vUV;

uniform sampler2D uScene;

out vec4 fragColor;

void main() {
    fragColor = vec4(texture(uScene, vUV).rgb, 1.0);
}
)";

// The corner runs from -1 to 1 on both axes and is applied after the view transform, which is what
// makes a quad face the camera. A non-zero iStretch, the world-space vector from tail to head,
// selects the streak path, and iRotation is then ignored. Depth grows with positive z here; the
// floor of 0.05 keeps the divisions off zero for points at or behind the camera. With a head at
// view (1, 0, 5) and a tail at (1, 0, 10), onScreen is 0.2 - 0.1 = 0.1 in x, so the streak points
// outward to the right.
const char* const kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in float iRotation;
layout(location = 4) in vec3 iStretch;

uniform mat4 uView;
uniform mat4 uProj;

out vec2 vCorner;
out vec4 vColor;
out float vDepth;
out float vStreak;

void main() {
    vec4 viewPos = uView * vec4(iPositionSize.xyz, 1.0);
    float halfSize = iPositionSize.w * 0.5;
    vStreak = 0.0;
    if (dot(iStretch, iStretch) > 0.0) {
        // A streak runs from its tail to its head in depth as well, and is turned in the view plane to
        // follow its motion as the screen shows it, so lines coming at the camera fan out from the centre.
        vec3 head = viewPos.xyz;
        vec3 tail = (uView * vec4(iPositionSize.xyz - iStretch, 1.0)).xyz;
        vec2 onScreen = head.xy / max(head.z, 0.05) - tail.xy / max(tail.z, 0.05);
        vec2 along = dot(onScreen, onScreen) > 1e-10 ? normalize(onScreen) : vec2(1.0, 0.0);
        vec2 across = vec2(-along.y, along.x);
        viewPos.xyz = mix(tail, head, aCorner.x * 0.5 + 0.5);
        viewPos.xy += across * (aCorner.y * halfSize);
        vStreak = 1.0;
    } else {
        float c = cos(iRotation);
        float s = sin(iRotation);
        vec2 turned = vec2(aCorner.x * c - aCorner.y * s, aCorner.x * s + aCorner.y * c);
        viewPos.xy += turned * halfSize;
    }
    vCorner = aCorner;
    vColor = iColor;
    vDepth = length(viewPos.xyz);
    gl_Position = uProj * viewPos;
}
)";

// Colour leaves with straight alpha, so the blend function has to multiply it by alpha, unlike the
// premultiplied output of kUIFragment. Round dots are solid out to 0.45 of the radius and gone at
// 1; streaks ignore uSquare. Fog fades an additive particle through its alpha, because adding the
// fog colour would brighten the scene behind it. With a fog range of 20 to 60 and a depth of 40, f
// is 0.5: a normal particle goes halfway to the fog colour and an additive one loses half its
// alpha. The floor of 0.001 avoids a division by zero when the range is empty.
const char* const kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in float vDepth;
in float vStreak;

uniform float uSquare;
uniform float uAdditive;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uFogOn;

out vec4 fragColor;

void main() {
    float alpha = vColor.a;
    if (vStreak > 0.5) {
        // Soft sides, a bright head and a tail that fades out.
        alpha *= (1.0 - smoothstep(0.35, 1.0, abs(vCorner.y))) * smoothstep(-1.0, 0.6, vCorner.x);
    } else if (uSquare < 0.5) {
        float r = length(vCorner);
        alpha *= 1.0 - smoothstep(0.45, 1.0, r);
    }
    if (alpha <= 0.003) discard;
    vec3 color = vColor.rgb;
    if (uFogOn > 0.5) {
        float f = clamp((vDepth - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        if (uAdditive > 0.5) {
            alpha *= 1.0 - f;
        } else {
            color = mix(color, uFogColor, f);
        }
    }
    fragColor = vec4(color, alpha);
}
)";

// There is no model matrix, so positions must already be in world space. Each end has its own
// colour, and a line whose ends differ shows a gradient between them.
const char* const kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;

uniform mat4 uViewProj;

out vec4 vColor;

void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Applies neither light nor fog, so a line keeps its colour at any distance. Alpha passes through
// unchanged and matters only if the caller has blending on.
const char* const kLineFragment = R"(
in vec4 vColor;

out vec4 fragColor;

void main() {
    fragColor = vColor;
}
)";

// UI quads: the vertex carries the whole shape, so a pass is one program whatever it draws.
const char* const kUIVertex = R"(
uniform mat4 uDrawToClip;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aOutline;
layout(location = 5) in vec4 aShape;
layout(location = 6) in float aMode;
out vec2 vUV;
out vec2 vLocal;
out vec4 vColor;
out vec4 vOutline;
out vec4 vShape;
flat out int vMode;
void main() {
    vUV = aUV;
    vLocal = aLocal;
    vColor = aColor;
    vOutline = aOutline;
    vShape = aShape;
    vMode = int(aMode + 0.5);
    gl_Position = uDrawToClip * vec4(aPosition, 0.0, 1.0);
}
)";

// A pass draws each batch with the smallest of its variants that has every shape the batch holds: a
// software rasteriser runs every branch of the full shader for every pixel, and a full-screen dim or a
// large sprite needs only the first line. UI_COLOUR: flat colours only (no texture to sample); UI_PLAIN:
// colour times texel; UI_TEXT: glyphs only; none of them: every shape.
const char* const kUIFragment = R"(
uniform sampler2D uTexture;
in vec2 vUV;
in vec2 vLocal;
in vec4 vColor;
in vec4 vOutline;
in vec4 vShape;
flat in int vMode;
out vec4 fragColor;

float roundedBox(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - halfSize + radius;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

vec4 premultiply(vec4 c) { return vec4(c.rgb * c.a, c.a); }

vec4 sampled() { return texture(uTexture, vUV / vec2(textureSize(uTexture, 0))); }

vec4 rounded(vec4 texel) {
    float d = roundedBox(vLocal, vShape.xy, vShape.z);
    // fwidth keeps the edge one pixel soft however the pass matrix scales the shape.
    float aa = max(fwidth(d), 1e-4);
    float outer = clamp(0.5 - d / aa, 0.0, 1.0);
    float inner = vShape.w > 0.0 ? clamp(0.5 - (d + vShape.w) / aa, 0.0, 1.0) : outer;
    return premultiply(vColor) * texel * inner + premultiply(vOutline) * (outer - inner);
}

vec4 shadow() {
    float d = roundedBox(vLocal, vShape.xy, vShape.z);
    float blur = max(vShape.w, 1e-4);
    return premultiply(vColor) * (1.0 - smoothstep(-blur, blur, d));
}

vec4 glyph(vec4 texel) {
    // The atlas stores 128 on the glyph edge and one spread of distance per 128 steps.
    float dist = (texel.r * 255.0 - 128.0) / 128.0 * vShape.x;
    float aa = max(fwidth(dist), 1e-4);
    float fill = clamp(dist / aa + 0.5, 0.0, 1.0);
    float outline = vShape.y > 0.0 ? clamp((dist + vShape.y) / aa + 0.5, 0.0, 1.0) : fill;
    return premultiply(vColor) * fill + premultiply(vOutline) * (outline - fill);
}

void main() {
#if defined(UI_COLOUR)
    // The white texel a flat colour would sample multiplies by one.
    fragColor = premultiply(vColor);
#elif defined(UI_PLAIN)
    fragColor = premultiply(vColor) * sampled();
#elif defined(UI_TEXT)
    fragColor = glyph(sampled());
#else
    vec4 texel = sampled();
    if (vMode == 0) {
        fragColor = premultiply(vColor) * texel;
    } else if (vMode == 1) {
        fragColor = rounded(texel);
    } else if (vMode == 2) {
        fragColor = shadow();
    } else {
        fragColor = glyph(texel);
    }
#endif
}
)";

}  // namespace engine::shader_sources
