#version 330 core
// The glow's blur along one axis: 5 taps of a binomial kernel read as 3 with the filter's
// help. BRIGHT: what each tap holds above the threshold (per channel's maximum), as the first
// of the two blurs reads it from the picture.
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;  // one texel along the axis
uniform float uThreshold;
uniform float uStrength;  // what the result is scaled by
out vec4 fragColor;

vec3 Tap(vec2 uv) {
    vec3 c = texture(uSource, uv).rgb;
#if BRIGHT
    float peak = max(c.r, max(c.g, c.b));
    c *= max(peak - uThreshold, 0.0) / max(peak, 1e-4);
#endif
    return c;
}

void main() {
    vec2 side = uStep * 1.2;
    fragColor = vec4((Tap(vUv) * 0.375 + (Tap(vUv + side) + Tap(vUv - side)) * 0.3125) * uStrength, 1.0);
}
