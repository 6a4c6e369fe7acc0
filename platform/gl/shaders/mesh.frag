#version 330 core
// One variant per material's needs, chosen by defines: LIT, TEXTURED, VERTEX_NORMALS,
// FOG_MODE, LIGHTS (directional) and LOCAL_LIGHTS (point and spot), each light count 0 to 4;
// SPECULAR and DETAIL as surface.glsl has them.
#include "fog.glsl"
#include "surface.glsl"
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform vec4 uEmission;
uniform sampler2D uMainTex;
uniform vec3 uAmbient;
#if LIGHTS > 0
uniform vec3 uLightDirection[LIGHTS];
uniform vec3 uLightColor[LIGHTS];
#endif
#if LOCAL_LIGHTS > 0
// position and range, colour, spot direction and cosines (outer; -2 for a point)
uniform vec4 uLocalPosition[LOCAL_LIGHTS];
uniform vec3 uLocalColor[LOCAL_LIGHTS];
uniform vec4 uLocalSpot[LOCAL_LIGHTS];
#endif
out vec4 fragColor;

#if LIT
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
#else
#if VERTEX_NORMALS
    vec3 n = dot(vNormal, vNormal) > 0.0 ? normalize(vNormal) : FaceNormal();
#else
    vec3 n = FaceNormal();
#endif
#if DETAIL
    n = DetailNormal(n, vWorld);
#endif
    vec3 light = uAmbient;
#if SPECULAR
    vec3 shine = vec3(0.0), toEye = normalize(uCameraPosition - vWorld);
#endif
#if LIGHTS > 0
    for (int i = 0; i < LIGHTS; ++i) {
        light += uLightColor[i] * max(dot(n, -uLightDirection[i]), 0.0);
#if SPECULAR
        shine += uLightColor[i] * Highlight(n, -uLightDirection[i], toEye, albedo.rgb);
#endif
    }
#endif
#if LOCAL_LIGHTS > 0
    for (int i = 0; i < LOCAL_LIGHTS; ++i) {
        vec3 toLight = uLocalPosition[i].xyz - vWorld;
        float d = length(toLight);
        float r = d / max(uLocalPosition[i].w, 1e-4);
        float fade = clamp(1.0 - r * r, 0.0, 1.0);
        vec3 l = d > 0.0 ? toLight / d : vec3(0.0);
        if (uLocalSpot[i].w > -1.5) fade *= smoothstep(uLocalSpot[i].w, uLocalSpot[i].w + (1.0 - uLocalSpot[i].w) * 0.2, dot(-l, uLocalSpot[i].xyz));
        light += uLocalColor[i] * fade * fade * max(dot(n, l), 0.0);
#if SPECULAR
        shine += uLocalColor[i] * fade * fade * Highlight(n, l, toEye, albedo.rgb);
#endif
    }
#endif
    vec3 shaded = albedo.rgb * light;
#if SPECULAR
    // A metal's colour is in its highlights: its diffuse light dims.
    shaded = shaded * (1.0 - 0.7 * uSurface.z) + shine;
#endif
    fragColor = vec4(Fog(shaded + uEmission.rgb, vWorld), albedo.a);
#endif
}
