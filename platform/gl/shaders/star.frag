#version 330 core
// The star's core where the pixel's view crosses the sky's sphere within the star's cell.
flat in vec3 vAt;
flat in vec3 vColor;
uniform mat4 uInverseViewProjection;
uniform vec4 uViewport;  // x, y, width, height in pixels
uniform vec3 uStarsView;
out vec4 fragColor;
void main() {
    vec2 p = (gl_FragCoord.xy - uViewport.xy) / uViewport.zw * 2.0 - 1.0;
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vec4 near = uInverseViewProjection * vec4(p, -1.0, 1.0);
    vec3 q = normalize(far.xyz / far.w - near.xyz / near.w) * uStarsView.x;
    if (floor(q) != floor(vAt)) discard;
    float core = clamp(1.0 - length(q - vAt) * 3.0, 0.0, 1.0);
    fragColor = vec4(vColor * (core * core), 1.0);
}
