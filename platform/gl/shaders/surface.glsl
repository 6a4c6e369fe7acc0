// What a lit surface adds to plain diffuse light (per-pixel variants only; include after
// light.glsl). SPECULAR: a highlight per light, as tight as
// the material's glossiness and tinted by its albedo as far as it is metallic. DETAIL: fine
// relief from a tangent-space normal texture, its frame worked out from derivatives so that
// meshes need no tangents.
#ifndef SPECULAR
#define SPECULAR 0
#endif
#ifndef DETAIL
#define DETAIL 0
#endif
#if SPECULAR
uniform vec3 uSurface;  // highlight strength, glossiness, metallic
#endif
#if DETAIL
uniform sampler2D uDetailTex;
uniform float uDetailStrength;
in vec2 vDetailUv;

vec3 DetailNormal(vec3 n, vec3 world) {
    vec3 dp1 = dFdx(world), dp2 = dFdy(world);
    vec2 duv1 = dFdx(vDetailUv), duv2 = dFdy(vDetailUv);
    vec3 across1 = cross(dp2, n), across2 = cross(n, dp1);
    vec3 t = across1 * duv1.x + across2 * duv2.x;
    vec3 b = across1 * duv1.y + across2 * duv2.y;
    // t and b come out scaled by how the screen's axes turn about n: flipped where they turn the
    // other way (a flipped target, a mirrored mesh), so the sign is taken out.
    float turn = dot(n, cross(dp1, dp2)) < 0.0 ? -1.0 : 1.0;
    float scale = turn * inversesqrt(max(max(dot(t, t), dot(b, b)), 1e-20));
    vec3 d = texture(uDetailTex, vDetailUv).xyz * 2.0 - 1.0;
    return normalize(t * (scale * d.x * uDetailStrength) + b * (scale * d.y * uDetailStrength) + n * d.z);
}
#endif

#if SPECULAR
vec3 Highlight(vec3 n, vec3 toLight, vec3 toEye, vec3 albedo) {
    float power = exp2(1.0 + 10.0 * uSurface.y);
    float h = max(dot(n, normalize(toLight + toEye)), 0.0);
    // Brighter as it gets tighter, so that a glossy surface's highlight still reads.
    float energy = (power + 8.0) / 64.0;
    vec3 tone = mix(vec3(0.25), albedo, uSurface.z);
    return tone * (uSurface.x * energy * pow(h, power) * step(0.0, dot(n, toLight)));
}
#endif

#if SPECULAR
// The highlights of every light on the point.
vec3 Shine(vec3 n, vec3 world, vec3 albedo) {
    vec3 shine = vec3(0.0), toEye = normalize(uCameraPosition - world);
#if LIGHTS > 0
    for (int i = 0; i < LIGHTS; ++i) shine += uLightColor[i] * Highlight(n, -uLightDirection[i], toEye, albedo);
#endif
#if LOCAL_LIGHTS > 0
    for (int i = 0; i < LOCAL_LIGHTS; ++i) {
        vec3 l;
        float reach = LocalReach(i, world, l);
        shine += uLocalColor[i] * reach * Highlight(n, l, toEye, albedo);
    }
#endif
    return shine;
}
#endif
