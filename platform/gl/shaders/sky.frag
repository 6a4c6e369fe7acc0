#version 330 core
// The gradient of a sky, and with TEXTURED times the main texture (a panorama).
in vec3 vDirection;
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec4 uTint;
uniform sampler2D uMainTex;
uniform vec4 uFog;  // colour, and how much the horizon takes of it
out vec4 fragColor;

void main() {
    vec3 d = normalize(vDirection);
    vec3 c = mix(uHorizon, d.y >= 0.0 ? uSky : uGround, pow(abs(d.y), 0.6));
#if TEXTURED
    vec2 uv = vec2(atan(d.x, d.z) / 6.2831853 + 0.5, asin(clamp(d.y, -1.0, 1.0)) / 3.1415927 + 0.5);
    c *= texture(uMainTex, uv).rgb;
#endif
    c *= uTint.rgb;
    c = mix(c, uFog.rgb, uFog.a * (1.0 - clamp(abs(d.y) * 3.0, 0.0, 1.0)));
    fragColor = vec4(c, 1.0);
}
