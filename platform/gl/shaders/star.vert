#version 330 core
// A star of the space sky as a point at the far plane, large enough to hold its core wherever
// it falls on the screen.
layout(location = 0) in vec3 aAt;
layout(location = 1) in vec3 aColor;
uniform mat4 uViewProjection;  // rotation only: the sky is infinitely far
uniform vec3 uStarsView;  // cells across the sky's radius, pixels per radian in the middle, fog strength
flat out vec3 vAt;
flat out vec3 vColor;
void main() {
    vec4 clip = uViewProjection * vec4(aAt, 0.0);
    gl_Position = vec4(clip.xy, clip.w, clip.w);
    float away = length(aAt);
    // Off the middle of a perspective view a pixel spans less angle: 1/cos² at most.
    float cosine = max(clip.w / away, 0.05);
    gl_PointSize = min(2.0 + 2.0 / (3.0 * uStarsView.x) * uStarsView.y / (cosine * cosine), 64.0);
    float up = abs(aAt.y) / away;
    vAt = aAt;
    vColor = aColor * (1.0 - uStarsView.z * (1.0 - clamp(up * 3.0, 0.0, 1.0)));
}
