// Textured quads with the ink effects that change the texel's colour:
// 2 invert, 10 mono. blendColor multiplies the result.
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
    vec4 texel = texture2D(texture, texCoord);
    vec3 color = texel.rgb;
    if (inkEffect == 2) {
        color = vec3(1.0) - color;
    } else {
        color = vec3(dot(color, vec3(0.299, 0.587, 0.114)));
    }
    gl_FragColor = vec4(color * blendColor.rgb, texel.a * blendColor.a);
}
