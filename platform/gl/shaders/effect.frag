#version 330 core
// SHAPE: 0 plain, 1 textured, 2 a round glow over the quad (flares, untextured particles),
// 3 the texture's alpha as coverage (the text engine's glyph atlases). FOG_MODE as the fog's.
#include "fog.glsl"
in vec3 vWorld;
in vec2 vUv;
in vec2 vCorner;
in vec4 vColor;
uniform vec4 uTint;
uniform sampler2D uMainTex;
out vec4 fragColor;
void main() {
    vec4 c = vColor * uTint;
#if SHAPE == 1
    c *= texture(uMainTex, vUv);
#elif SHAPE == 2
    float glow = clamp(1.0 - length(vCorner * 2.0 - 1.0), 0.0, 1.0);
    c.a *= glow * glow;
#elif SHAPE == 3
    c.a *= texture(uMainTex, vUv).a;
#endif
    fragColor = vec4(Fog(c.rgb, vWorld), c.a);
}
