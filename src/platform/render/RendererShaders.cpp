/*
 * Holds the GLSL text of four vertex and fragment pairs: lit surfaces, sun depth, particles and
 * UI. The depth pair fills the map that the lit fragment stage later compares against, so both
 * vertex stages must place a vertex the same way: bone first, then instance matrix, then light
 * matrix. Attribute locations and uniform names are the contract with the C++ side, which has to
 * use the same numbers and spellings.
 */
#include "platform/render/RendererShaders.hpp"

namespace mega::RendererShaders {

const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in float aBone;
layout(location = 5) in mat4 iModel;
layout(location = 9) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform mat4 uBones[8];
uniform int uSkinned;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
out vec4 vLight;
void main() {
    vec4 local = vec4(aPosition, 1.0);
    vec3 normal = aNormal;
    if (uSkinned == 1) {
        mat4 bone = uBones[int(aBone + 0.5)];
        local = bone * local;
        normal = mat3(bone) * normal;
    }
    vec4 world = iModel * local;
    vWorld = world.xyz;
    vNormal = mat3(iModel) * normal;
    vUv = aUv;
    // Vertex alpha 1 takes the object's tint; alpha 0 keeps the vertex's own colour.
    vec3 rgb = mix(aColor.rgb, aColor.rgb * iColor.rgb, step(0.5, aColor.a));
    vColor = vec4(rgb, iColor.a);
    vLight = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// Shadow() maps light clip space to 0..1 and treats points outside the map as lit. Its bias grows
// from 0.0015 facing the sun to 0.0045 edge-on, where a surface would otherwise shadow itself. The
// silhouette branch returns before light and fog, so it stays flat. Fog is squared to keep the
// near range clear: with a range of 20 to 60, distance 40 gives 0.5 and a blend of 0.25. The two
// range ends must differ, as their difference is a divisor.
const char* const kLitFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
in vec4 vLight;
uniform vec4 uMaterialColor;
uniform sampler2D uTexture;
uniform int uTextured;
uniform vec2 uTextureScale;
uniform vec2 uTextureOffset;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCameraPosition;
uniform int uSilhouette;
out vec4 fragColor;

float Shadow(vec3 n) {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0015 + 0.003 * (1.0 - max(dot(n, uSunDirection), 0.0));
    // Four taps half a texel apart, each filtered over 2 x 2 texels by the compare sampler: a
    // soft 3 x 3 edge for a third of the samples of a 3 x 3 grid.
    float lit = 0.0;
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            lit += texture(uShadowMap, vec3(p.xy + (vec2(x, y) - 0.5) * uShadowTexel, p.z - bias));
    return lit * 0.25;
}

void main() {
    vec4 base = vColor * uMaterialColor;
    // Only parts with real uvs (u >= 0) read the texture.
    if (uTextured == 1 && vUv.x >= 0.0) base.rgb *= texture(uTexture, vUv * uTextureScale + uTextureOffset).rgb;
    if (uSilhouette == 1) {
        // A hidden monster shows in its own skin, flat and lightened, so the player reads as itself.
        fragColor = vec4(mix(base.rgb, vec3(1.0), 0.3), 0.55);
        return;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float sun = max(dot(n, uSunDirection), 0.0);
    if (sun > 0.0) sun *= Shadow(n);  // faces turned from the sun need no shadow test
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    vec3 lit = base.rgb * (ambient + uSunColor * sun);
    float fog = clamp((distance(vWorld, uCameraPosition) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, fog * fog), base.a);
}
)";

// Repeats the position steps of the lit vertex stage; change one without the other and shadows
// come loose from their objects. The shared attribute locations let the same vertex layout serve
// both.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in float aBone;
layout(location = 5) in mat4 iModel;
uniform mat4 uLightViewProj;
uniform mat4 uBones[8];
uniform int uSkinned;
void main() {
    vec4 local = vec4(aPosition, 1.0);
    if (uSkinned == 1) local = uBones[int(aBone + 0.5)] * local;
    gl_Position = uLightViewProj * (iModel * local);
}
)";

// Empty because the depth value is written without any fragment output.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// The corners come from the bits of gl_VertexID, not from a buffer: 0 to 3 give (-1,-1), (1,-1),
// (-1,1), (1,1), the order of a triangle strip. The size in w is the full edge, hence the factor
// 0.5.
const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec4 iCenterSize;
layout(location = 1) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vec3 world = iCenterSize.xyz + (uCameraRight * corner.x + uCameraUp * corner.y) * iCenterSize.w * 0.5;
    vCorner = corner;
    vColor = iColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Falloff is 1 in the middle and 0 from radius 1 outwards, so the quad's corners vanish and a
// round puff remains. Halfway out, alpha is scaled by 0.5 to the power 1.3, about 0.41. The
// discard spares blending pixels that would hardly show.
const char* const kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    // A soft puff with a hotter core, so fire and dust read as volumes rather than discs.
    float r = length(vCorner);
    float falloff = clamp(1.0 - r, 0.0, 1.0);
    float a = vColor.a * pow(falloff, 1.3);
    if (a <= 0.003) discard;
    vec3 core = mix(vColor.rgb, vec3(1.0, 0.97, 0.85), pow(falloff, 3.0) * 0.45);
    fragColor = vec4(core, a);
}
)";

// Maps pixels with the origin at the top left to clip space, so y is flipped: on an 800 x 600
// screen (0,0) becomes (-1,1) and (800,600) becomes (1,-1).
const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreenSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreenSize.y * 2.0, 0.0, 1.0);
}
)";

// The texture is sampled for plain shapes too, so their uv must point at a white texel.
const char* const kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

}  // namespace mega::RendererShaders
