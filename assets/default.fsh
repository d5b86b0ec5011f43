// Textured quads: the texel times blendColor (tint colour, alpha of the ink
// level). The blending (normal, additive, subtractive) is set by the renderer.
// The effects that change the colour have programs of their own ("effects":
// invert and mono; "bitwise": XOR, AND, OR), so this one, which draws nearly
// everything, does nothing more.
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif

uniform sampler2D texture;
uniform int inkEffect;
uniform vec4 blendColor;

varying vec2 texCoord;

void main() {
    gl_FragColor = texture2D(texture, texCoord) * blendColor;
}
