// The light falling on a lit mesh: the ambient colour, LIGHTS directional lights and
// LOCAL_LIGHTS point and spot lights, each count 0 to 4. Shared by the per-pixel and the
// per-vertex variants so that both light alike.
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

// How much of local light i reaches the point, and the direction toward the light.
float LocalReach(int i, vec3 world, out vec3 l) {
    vec3 toLight = uLocalPosition[i].xyz - world;
    float d = length(toLight);
    float r = d / max(uLocalPosition[i].w, 1e-4);
    float fade = clamp(1.0 - r * r, 0.0, 1.0);
    l = d > 0.0 ? toLight / d : vec3(0.0);
    if (uLocalSpot[i].w > -1.5) fade *= smoothstep(uLocalSpot[i].w, uLocalSpot[i].w + (1.0 - uLocalSpot[i].w) * 0.2, dot(-l, uLocalSpot[i].xyz));
    return fade * fade;
}
#endif
vec3 Lighting(vec3 n, vec3 world) {
    vec3 light = uAmbient;
#if LIGHTS > 0
    for (int i = 0; i < LIGHTS; ++i) light += uLightColor[i] * max(dot(n, -uLightDirection[i]), 0.0);
#endif
#if LOCAL_LIGHTS > 0
    for (int i = 0; i < LOCAL_LIGHTS; ++i) {
        vec3 l;
        float reach = LocalReach(i, world, l);
        light += uLocalColor[i] * reach * max(dot(n, l), 0.0);
    }
#endif
    return light;
}
