#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec4 uScaleOffset;
out vec3 vWorld;
out vec2 vUv;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 p = aCenterSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aCenterSize.w;
    vWorld = p;
    vCorner = aCorner + 0.5;
    vUv = vCorner * uScaleOffset.xy + uScaleOffset.zw;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(p, 1.0);
}
