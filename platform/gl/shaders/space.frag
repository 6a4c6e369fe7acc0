#version 330 core
// The painted deep-space sky: its gradient, clouds, glow, distant body, stars and the horizon's haze.
in vec2 vUv;
uniform sampler2D uPanorama;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uPanorama, vUv).rgb, 1.0);
}
