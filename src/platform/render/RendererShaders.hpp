#pragma once
// GLSL sources of the renderer's programs (GLSL 3.30 core).
namespace mega::RendererShaders {

// Lit, instanced, optionally skinned: sun with a shadow map, hemispheric ambient, distance fog.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// Depth only, into the sun's shadow map.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// Camera-facing particle quads, one instance per particle.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
// ImGui draw lists in window pixels.
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace mega::RendererShaders
