// Gradient rectangles: placed as in the default program; the fragment stage
// reads the corner's place in the unit square to mix the corner colours.
attribute vec2 position;
attribute vec2 unitPosition;

uniform mat3 projectionMatrix;
uniform mat3 transformMatrix;
uniform mat3 objectMatrix;

varying vec2 unitPos;

void main() {
    vec3 p = vec3(position, 1.0);
    gl_Position = vec4(projectionMatrix * transformMatrix * objectMatrix * p, 1.0);
    unitPos = unitPosition;
}
