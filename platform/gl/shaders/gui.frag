#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uGlyphs;
uniform bool uText;
out vec4 fragColor;
void main() {
    float coverage = uText ? texture(uGlyphs, vUv).a : 1.0;
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
