// Gradient rectangles: the unit square placed as in the default program; the
// fragment stage reads its position in the square to mix the corner colours.
attribute vec2 position;

uniform mat3 projectionMatrix;
uniform mat3 transformMatrix;
uniform mat3 objectMatrix;

varying vec2 unitPosition;

void main() {
    vec3 p = vec3(position, 1.0);
    gl_Position = vec4(projectionMatrix * transformMatrix * objectMatrix * p, 1.0);
    unitPosition = position;
}
