#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uImage;
// 0: flat colour, 1: glyph coverage from the atlas's alpha, 2: a picture tinted by the colour.
uniform int uMode;
out vec4 fragColor;
void main() {
    if (uMode == 1) {
        fragColor = vec4(vColor.rgb, vColor.a * texture(uImage, vUv).a);
    } else if (uMode == 2) {
        fragColor = texture(uImage, vUv) * vColor;
    } else {
        fragColor = vColor;
    }
}
