#version 330 core
// A face of the deep-space sky's cube around the eye, at the far plane: each corner is a
// direction, so that the cube stays infinitely far whichever way the camera turns.
layout(location = 0) in vec3 aDirection;
layout(location = 1) in vec2 aUv;
uniform mat4 uViewProjection;  // rotation only
out vec2 vUv;
void main() {
    vec4 clip = uViewProjection * vec4(aDirection, 0.0);
    gl_Position = vec4(clip.xy, clip.w, clip.w);
    vUv = aUv;
}
