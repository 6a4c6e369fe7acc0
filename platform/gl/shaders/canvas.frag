#version 330 core
// TEXTURED 0: the vertex colour alone, for flat panels; 1: times the batch's texture. Two
// programs rather than a branch: a software rasterizer reads the texture on either side of one.
in vec2 vUv;
in vec4 vColor;
#if TEXTURED
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
void main() {
#if TEXTURED
    fragColor = vColor * texture(uTexture, vUv);
#else
    fragColor = vColor;
#endif
}
