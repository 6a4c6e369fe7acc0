#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec4 uScaleOffset;
out vec3 vWorld;
out vec2 vUv;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vWorld = aPosition;
    vCorner = aUv;
    vUv = aUv * uScaleOffset.xy + uScaleOffset.zw;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
