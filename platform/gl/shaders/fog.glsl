// The scene's fog. FOG_MODE: 0 off, 1 linear, 2 exponential, 3 exponential squared.
uniform vec3 uCameraPosition;
uniform vec4 uFogParams;  // density, start, end
uniform vec3 uFogColor;
vec3 Fog(vec3 c, vec3 world) {
#if FOG_MODE == 0
    return c;
#else
    float d = length(world - uCameraPosition);
#if FOG_MODE == 1
    float keep = uFogParams.z > uFogParams.y ? (uFogParams.z - d) / (uFogParams.z - uFogParams.y) : (d < uFogParams.z ? 1.0 : 0.0);
#elif FOG_MODE == 2
    float keep = exp(-uFogParams.x * d);
#else
    float keep = exp(-(uFogParams.x * d) * (uFogParams.x * d));
#endif
    return mix(uFogColor, c, clamp(keep, 0.0, 1.0));
#endif
}
