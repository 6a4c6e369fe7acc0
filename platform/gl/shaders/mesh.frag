#version 330 core
// One variant per material's needs, chosen by defines: LIT, TEXTURED, VERTEX_NORMALS,
// VERTEX_LIGHTING (the light worked out per vertex), FOG_MODE, LIGHTS (directional) and
// LOCAL_LIGHTS (point and spot), each light count 0 to 4; SPECULAR and DETAIL as surface.glsl
// has them (per pixel only).
#include "fog.glsl"
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform vec4 uEmission;
uniform sampler2D uMainTex;
#if LIT && VERTEX_LIGHTING
in vec3 vLight;
#elif LIT
#include "light.glsl"
#include "surface.glsl"
#endif
out vec4 fragColor;

#if LIT && !VERTEX_LIGHTING
// Without normals: the face's own, turned toward the eye.
vec3 FaceNormal() {
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    return dot(n, uCameraPosition - vWorld) < 0.0 ? -n : n;
}
#endif

void main() {
    vec4 albedo = uColor;
#if TEXTURED
    albedo *= texture(uMainTex, vUv);
#endif
#if !LIT
    fragColor = vec4(Fog(albedo.rgb, vWorld), albedo.a);
#elif VERTEX_LIGHTING
    fragColor = vec4(Fog(albedo.rgb * vLight + uEmission.rgb, vWorld), albedo.a);
#else
#if VERTEX_NORMALS
    vec3 n = dot(vNormal, vNormal) > 0.0 ? normalize(vNormal) : FaceNormal();
#else
    vec3 n = FaceNormal();
#endif
#if DETAIL
    n = DetailNormal(n, vWorld);
#endif
    vec3 shaded = albedo.rgb * Lighting(n, vWorld);
#if SPECULAR
    // A metal's colour is in its highlights: its diffuse light dims.
    shaded = shaded * (1.0 - 0.7 * uSurface.z) + Shine(n, vWorld, albedo.rgb);
#endif
    fragColor = vec4(Fog(shaded + uEmission.rgb, vWorld), albedo.a);
#endif
}
