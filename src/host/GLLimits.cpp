/*
 * Answers the smallest of four GL limits; the zeros they start from make a query that writes
 * nothing answer 0.
 */
#include <GLES2/gl2.h>

#include <algorithm>

#include "host/GLContext.h"

int maxDrawableSide() {
    GLint renderbuffer = 0, texture = 0;
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    return std::max(0, std::min({renderbuffer, texture, viewport[0], viewport[1]}));
}
