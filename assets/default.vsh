// Textured quads: the unit square placed by the object, layer and projection
// matrices; texture coordinates from the texture matrix.
attribute vec2 position;

uniform mat3 projectionMatrix;
uniform mat3 transformMatrix;
uniform mat3 objectMatrix;
uniform mat3 textureMatrix;

varying vec2 texCoord;

void main() {
    vec3 p = vec3(position, 1.0);
    gl_Position = vec4(projectionMatrix * transformMatrix * objectMatrix * p, 1.0);
    texCoord = (textureMatrix * p).xy;
}
