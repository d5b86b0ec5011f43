// Textured quads combined bit by bit with the pixel already drawn: 3 XOR,
// 4 AND, 5 OR, where the driver lets us read it (else the texel as it is).
// Only these effects pay for reading the destination.
#ifdef GL_EXT_shader_framebuffer_fetch
#extension GL_EXT_shader_framebuffer_fetch : require
#endif

#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif

uniform sampler2D texture;
uniform int inkEffect;
uniform vec4 blendColor;

varying vec2 texCoord;

// One 8-bit channel (0..255) combined bit by bit.
float bitwise(float a, float b, int op) {
    float result = 0.0;
    float bit = 128.0;
    for (int i = 0; i < 8; i++) {
        float ba = step(bit, a);
        float bb = step(bit, b);
        a -= ba * bit;
        b -= bb * bit;
        float r;
        if (op == 3) {
            r = abs(ba - bb);
        } else if (op == 4) {
            r = ba * bb;
        } else {
            r = max(ba, bb);
        }
        result += r * bit;
        bit *= 0.5;
    }
    return result;
}

void main() {
    vec4 texel = texture2D(texture, texCoord);
    vec3 color = texel.rgb;
#ifdef GL_EXT_shader_framebuffer_fetch
    vec3 s = floor(color * 255.0 + 0.5);
    vec3 d = floor(gl_LastFragData[0].rgb * 255.0 + 0.5);
    color = vec3(bitwise(s.r, d.r, inkEffect), bitwise(s.g, d.g, inkEffect), bitwise(s.b, d.b, inkEffect)) / 255.0;
#endif
    gl_FragColor = vec4(color * blendColor.rgb, texel.a * blendColor.a);
}
