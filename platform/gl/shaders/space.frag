#version 330 core
// The painted deep-space sky (its gradient, clouds, glow, distant body and the horizon's haze)
// with stars made here; the painting's alpha is how much of them the body and the haze leave.
in vec3 vDirection;
in vec2 vUv;
uniform sampler2D uPanorama;
uniform vec2 uStars;  // the share of cells holding a star, and cells across the sky's radius
out vec4 fragColor;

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

void main() {
    vec4 painted = texture(uPanorama, vUv);
    vec3 c = painted.rgb;
    if (uStars.x > 0.0) c += Stars(normalize(vDirection)) * painted.a;
    fragColor = vec4(c, 1.0);
}
