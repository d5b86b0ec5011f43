// Bilinear mix of the four corner colours (columns of colorMatrix: top-left,
// top-right, bottom-left, bottom-right), u across and v down.
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif

uniform int inkEffect;
uniform vec4 blendColor;
uniform mat4 colorMatrix;

varying vec2 unitPos;

void main() {
    vec4 top = mix(colorMatrix[0], colorMatrix[1], unitPos.x);
    vec4 bottom = mix(colorMatrix[2], colorMatrix[3], unitPos.x);
    gl_FragColor = mix(top, bottom, unitPos.y) * blendColor;
}
