#version 330 core
// TEXTURED: the gradient times the main texture (a panorama). SPACE: a painted cube map of the
// gradient, clouds, glow and a distant body, with stars made here where the body leaves room.
in vec3 vDirection;
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec4 uTint;
uniform sampler2D uMainTex;
uniform vec4 uFog;  // colour, and how much the horizon takes of it
uniform vec2 uStars;  // the share of cells holding a star, and cells across the sky's radius
uniform samplerCube uPanorama;
out vec4 fragColor;

#if SPACE
float Hash(vec3 p) {
    p = fract(p * 0.3183099 + vec3(0.71, 0.113, 0.419));
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

// At most one star a cell of a grid around the eye, at a spot of its own within the cell. The
// cell's one hash places and colours its star too: a hash a pixel is what the sky can afford.
vec3 Stars(vec3 d) {
    vec3 q = d * uStars.y;
    vec3 cell = floor(q);
    float h = Hash(cell);
    if (h >= uStars.x) return vec3(0.0);
    float b = h / uStars.x;
    vec3 at = cell + 0.5 + (fract(b * vec3(113.17, 271.31, 197.93)) - 0.5) * 0.5;
    float r = length(q - at);
    float core = clamp(1.0 - r * 3.0, 0.0, 1.0);
    vec3 tone = mix(vec3(0.65, 0.75, 1.0), vec3(1.0, 0.85, 0.7), fract(b * 331.71));
    return tone * core * core * (0.25 + 1.2 * b * b * b);
}
#endif

void main() {
    vec3 d = normalize(vDirection);
#if SPACE
    vec4 painted = texture(uPanorama, d);
    vec3 c = painted.rgb;
    if (uStars.x > 0.0) c += Stars(d) * painted.a;
#else
    vec3 c = mix(uHorizon, d.y >= 0.0 ? uSky : uGround, pow(abs(d.y), 0.6));
#if TEXTURED
    vec2 uv = vec2(atan(d.x, d.z) / 6.2831853 + 0.5, asin(clamp(d.y, -1.0, 1.0)) / 3.1415927 + 0.5);
    c *= texture(uMainTex, uv).rgb;
#endif
    c *= uTint.rgb;
#endif
    c = mix(c, uFog.rgb, uFog.a * (1.0 - clamp(abs(d.y) * 3.0, 0.0, 1.0)));
    fragColor = vec4(c, 1.0);
}
