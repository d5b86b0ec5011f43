// Textured quads drawn as they are: the default program's case of an opaque,
// untinted ink, which is most sprites. Nothing but the texel, so that drivers
// can take their fastest path.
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
    gl_FragColor = texture2D(texture, texCoord);
}
