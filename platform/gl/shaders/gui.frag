#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uImage;
// Pictures are drawn near their own size and sliced at their borders: read at the top level, so
// that a shrunk corner never blends in texels from across a slice.
// 0: flat colour, 1: glyph coverage from the atlas's alpha, 2: a picture tinted by the colour.
uniform int uMode;
out vec4 fragColor;
void main() {
    if (uMode == 1) {
        fragColor = vec4(vColor.rgb, vColor.a * textureLod(uImage, vUv, 0.0).a);
    } else if (uMode == 2) {
        fragColor = textureLod(uImage, vUv, 0.0) * vColor;
    } else {
        fragColor = vColor;
    }
}
