#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uScaleOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
#ifndef DETAIL
#define DETAIL 0
#endif
#if DETAIL
uniform vec4 uDetailScaleOffset;
out vec2 vDetailUv;
#endif
#if LIT && VERTEX_LIGHTING
#include "light.glsl"
out vec3 vLight;
#endif
void main() {
    vWorld = (uModel * vec4(aPosition, 1.0)).xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uScaleOffset.xy + uScaleOffset.zw;
#if DETAIL
    vDetailUv = aUv * uDetailScaleOffset.xy + uDetailScaleOffset.zw;
#endif
#if LIT && VERTEX_LIGHTING
    vLight = Lighting(normalize(vNormal), vWorld);
#endif
    gl_Position = uMvp * vec4(aPosition, 1.0);
}
