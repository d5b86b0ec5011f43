// Textured quads: corners placed on the CPU (the object matrix stays the
// identity), then the layer and projection matrices; texture coordinates from
// the corner's place in the unit square through the texture matrix.
attribute vec2 position;
attribute vec2 unitPosition;

uniform mat3 projectionMatrix;
uniform mat3 transformMatrix;
uniform mat3 objectMatrix;
uniform mat3 textureMatrix;

varying vec2 texCoord;

void main() {
    vec3 p = vec3(position, 1.0);
    gl_Position = vec4(projectionMatrix * transformMatrix * objectMatrix * p, 1.0);
    texCoord = (textureMatrix * vec3(unitPosition, 1.0)).xy;
}
